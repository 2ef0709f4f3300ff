// The battle interface's pop-ups over field cells, its direction arrow and its operation guide.
#include "battle/interface/arrow.h"
#include "battle/interface/battle_interface.h"
#include "battle/interface/click_wait.h"
#include "battle/interface/cockpit.h"

namespace sorvane::Interface {

// The kind and cell are captured by value, so the callable does not depend on this call's
// arguments staying alive.
node_ptr battle_interface_t::pop_kotodama(std::uint32_t kind, horizontal_t<int> cell) {
  return cockpit_node([kind, cell](cockpit_t& cockpit) { cockpit.pop_kotodama(kind, cell); });
}

node_ptr battle_interface_t::pop_kotodama_unit(horizontal_t<int> cell) {
  return cockpit_node([cell](cockpit_t& cockpit) { cockpit.pop_kotodama_unit(cell); });
}

// Goes straight to the implementation, not through the cockpit as the pop-ups do.
std::shared_ptr<arrow_t> battle_interface_t::arrow(const D3DXVECTOR3& from, const D3DXVECTOR3& to, float height) {
  return impl->make_arrow(from, to, height);
}

// Without a cockpit the result is empty and on_done is dropped uncalled, so a caller must not wait
// for it then.
std::weak_ptr<manual_t> battle_interface_t::manual(std::function<void()> on_done) {
  if (!impl->cockpit) return {};
  return impl->cockpit->manual(std::move(on_done));
}

}  // namespace sorvane::Interface
