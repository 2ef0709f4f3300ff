/*
 * Folds requests to relocate into one: advance and on_drive both lead to suicide, and on_suicide
 * makes the actual call.
 */
#include "battle/interface/valet_relocater.h"

#include "battle/interface/cockpit.h"
#include "core/scene/core.h"

namespace sorvane::Interface {

valet_relocater_t::valet_relocater_t(core::core_t& core, cockpit_t& owner, bool immediate)
    : cockpit(&owner), at_once(immediate) {
  // An ordinary shared_from_this would fail inside a constructor; the pre_shared base allows it.
  std::shared_ptr<valet_relocater_t> self = shared_from_this();
  core.advancers().push(std::shared_ptr<advancer::node_t>(self, static_cast<advancer::node_t*>(this)));
  core.suicides().add(std::shared_ptr<suicider::node_t>(self, static_cast<suicider::node_t*>(this)));
}

bool valet_relocater_t::advance(const advancer::step_t&) {
  if (owned()) suicide();
  return true;
}

void valet_relocater_t::on_suicide(bool by_teardown) {
  if (by_teardown || !pending) return;
  // Cleared before the call, so relocation happens once.
  pending = false;
  cockpit->relocate(at_once);
}

void valet_relocater_t::on_drive() {
  if (owned()) suicide();
}

}  // namespace sorvane::Interface
