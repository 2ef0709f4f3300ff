#include "battle/interface/cockpit.h"

#include "battle/interface/implement.h"

namespace sorvane::Interface {

cockpit_t::cockpit_t(implement_t& implement) : implement(&implement), core(&implement.core) {}

cockpit_t::~cockpit_t() = default;

// The gauges come with the cockpit's drawers; until they are part of it there is none to fade.
void cockpit_t::for_each_loss_gauge(const std::function<void(has_update_loss_t&)>&) {}

std::shared_ptr<cockpit_t> make_cockpit(implement_t& implement) {
  auto cockpit = std::make_shared<cockpit_t>(implement);
  cockpit->weak_self = cockpit;
  return cockpit;
}

}  // namespace sorvane::Interface
