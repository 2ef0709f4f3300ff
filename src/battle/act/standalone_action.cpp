/*
 * Builds a one-target action from locals, composes it in its own run context and finishes that
 * context before returning.
 */
#include "battle/act/standalone_action.h"

#include "battle/act/action.h"
#include "battle/act/order_run.h"

namespace sorvane::battle::act {

void present_standalone_action(position_t& at, Interface::interface_t& ui, std::int32_t motion_id, unit::unit_t& unit) {
  const user_t user(unit, 0, 0);
  action_t action(user, 0, 0x3, data::skill_record_t{}, nullptr);
  subject_t& self = action.targets.emplace_back(unit);
  self.hit = 2;
  action.motion_id = motion_id;
  action.hit_max = 2;
  run_context_t context(&ui);
  // The end position is taken from compose, before finish ends the run.
  at = action.compose(context);
  context.finish();
}

}  // namespace sorvane::battle::act
