/*
 * Runs a view shake and the dead-like end of a unit's actor, each by pushing driver nodes behind
 * the position it is handed, and gives each a text line of its settings.
 */
#include "battle/act/aftermath_suborders.h"

#include <memory>

#include "battle/act/death_orders.h"
#include "battle/act/unit_suborders.h"
#include "battle/interface/motion_names.h"
#include "battle/services/interface.h"

namespace sorvane::battle::act {

using node_ptr = std::shared_ptr<driver::node_t>;

std::string shake_so::describe() const {
  return "shake " + number_text(amplitude) + " " + number_text(duration) + " " + std::to_string(late) + " " +
         number_text(lead);
}

void shake_so::execute_at(Interface::interface_t& ui, const node_ptr& at) {
  driver::push(at, ui.shake(static_cast<float>(amplitude), duration));
}

std::string dead_to_hide_like_so::describe() const {
  return "dead_to_hide_like " + std::to_string(unit) + " record " + std::to_string(kind_id) + " " +
         std::to_string(animate) + " " + std::to_string(instant);
}

void dead_to_hide_like_so::execute_at(Interface::interface_t& ui, const node_ptr& at) {
  if (!animate) {
    driver::push(at, ui.dead(unit, instant));
    return;
  }
  node_ptr chain = at;
  auto token = std::make_shared<int>(0);
  if (!instant) {
    const node_ptr motion = driver::push(at, ui.motion(unit, 4, std::weak_ptr<void>(token), nullptr));
    driver::push(motion, ui.hold_with_actor(unit, token));
    // Without the wait flag the death command is pushed beside the motion; with it, a motion of
    // 1.5 seconds puts the command 2.0 seconds later.
    if (death_flags(kind_id).wait)
      chain = driver::push(at, ui.wait_time(ui.motion_length(unit, Interface::motion_name(4)) + 0.5));
  }
  // The discard comes last, so the token the motion watches is kept until after the death command.
  driver::push(driver::push(chain, ui.dead(unit, instant)), ui.discard(std::move(token)));
}

}  // namespace sorvane::battle::act
