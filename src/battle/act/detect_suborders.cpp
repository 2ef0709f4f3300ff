/*
 * Pushes the marker commands of two sub-orders behind the node they are given, without handing a
 * new position back.
 */
#include "battle/act/detect_suborders.h"

#include "battle/services/interface.h"

namespace sorvane::battle::act {

void reset_marker_t::execute_at(Interface::interface_t& ui, const std::shared_ptr<driver::node_t>& at) {
  const std::set<std::int32_t> ids(units.begin(), units.end());
  // The reset hangs on the mode command, so the mode is set first.
  const std::shared_ptr<driver::node_t> current = with_mode ? driver::push(at, ui.set_marker_mode(mode)) : at;
  driver::push(current, ui.reset_marker(ids));
}

void update_detect_so::execute_at(Interface::interface_t& ui, const std::shared_ptr<driver::node_t>& at) {
  driver::push(at, ui.set_marker_mode(mode));
}

}  // namespace sorvane::battle::act
