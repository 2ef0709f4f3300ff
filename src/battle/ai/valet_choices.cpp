/*
 * Tests one candidate at a time for the valet, either by briefly standing it on the cell or by
 * comparing directions around eight facings.
 */
#include "battle/ai/valet_choices.h"

#include "battle/logic/reach.h"
#include "battle/logic/rule_services.h"
#include "battle/logic/unit_lift.h"
#include "battle/unit/unit.h"

namespace sorvane::battle::logic {

bool attack_possible_from(unit::unit_t& valet, horizontal_t<int> cell) {
  const unit_place_t saved = save_unit_place(valet);
  restore_unit_place(valet, {saved.facing, cell});
  const bool possible = first_in_attack_reach(valet, 5, true, nullptr) != nullptr;
  restore_unit_place(valet, saved);
  return possible;
}

bool near_facing(const step_entry_t& step, int facing) {
  // From facing 7, a step in direction 1 wraps from -6 to 2 and passes.
  const int turn = wrap_into(step.direction - facing, 0, 8);
  return turn <= 2 || turn >= 6;
}

}  // namespace sorvane::battle::logic
