/*
 * Moves one value, shared by the cockpit's loss gauges, towards 0 while the loss is shown and
 * towards 1 while it is hidden. cockpit_t::show_loss finds or makes the loss_t and calls set;
 * advance then changes the value on running steps and apply hands it to the gauges. The token's
 * existence is the direction. At 1 the node removes itself, and a later show makes a new one.
 */
#include "battle/interface/loss.h"

#include <algorithm>
#include <cmath>

#include "battle/interface/cockpit.h"
#include "battle/interface/footer.h"
#include "battle/interface/implement.h"
#include "battle/interface/update_loss.h"
#include "core/scene/core.h"

namespace sorvane::Interface {

loss_t::loss_t(core::core_t& core, std::weak_ptr<cockpit_t> owner) : cockpit(std::move(owner)) {
  // Works in a constructor only because show_loss creates the object with pre_shared::make_shared;
  // std::make_shared sets the weak self after construction.
  const std::shared_ptr<loss_t> self = shared_from_this();
  core.advancers().push_derived(self);
  core.suicides().adopt_derived(self);
}

loss_t::~loss_t() = default;

void loss_t::set(bool hide, bool at_once) {
  if (hide) {
    token.reset();
  } else if (!token) {
    token = std::make_shared<int>(0);
    if (std::shared_ptr<cockpit_t> owner = cockpit.lock()) push_gauge_suppressor(*owner->implement, token);
  }
  // One step short of the end, so that the next advance completes the change.
  if (at_once) value = hide ? std::nextafter(1.0, 0.0) : std::nextafter(0.0, 1.0);
  apply();
}

void loss_t::apply() {
  std::shared_ptr<cockpit_t> owner = cockpit.lock();
  if (!owner) return;
  owner->for_each_loss_gauge([this](has_update_loss_t& gauge) {
    if (gauge.loss_alpha == value) return;
    gauge.loss_alpha = value;
    gauge.update_loss();
  });
}

bool loss_t::advance(const advancer::step_t& step) {
  if (!step.running) return true;
  if (token) {
    if (value > 0.0) {
      // At 2 per second the full change takes half a second.
      value = std::max(0.0, value - 2.0 * step.dt);
      apply();
    }
    return true;
  }
  if (value < 1.0) value += 2.0 * step.dt;
  if (value >= 1.0) {
    // Hidden again: the gauges are whole and the loss goes.
    value = 1.0;
    apply();
    suicide();
    return true;
  }
  apply();
  return true;
}

void cockpit_t::show_loss(bool show, bool at_once) {
  std::shared_ptr<loss_t> current = loss.lock();
  if (current && !current->owned()) current.reset();
  if (show && !current) {
    current = pre_shared::make_shared<loss_t>(*core, weak_self);
    loss = current;
  }
  if (current) current->set(!show, at_once);
}

}  // namespace sorvane::Interface
