// The per-turn work on the party's resources and a unit's fractional-HP accumulator: DP growth
// with the skills it makes available (btDeviltry), the party's food (TP) with the meter that spends
// it, regeneration and starvation into the accumulator, the accumulator's whole HP into a change
// record, the countdown of the loss record and the regrowth of traps.
#pragma once

#include <cstdint>
#include <vector>

#include "battle/act/toppable.h"
#include "battle/logic/hp_change.h"

namespace sorvane::battle {
class system_t;
}
namespace sorvane::battle::unit {
class unit_t;
class player_unit_t;
}  // namespace sorvane::battle::unit

namespace sorvane::battle::logic {

// The floor kind: the third byte of the floor holder's kind word (2 turns off starvation doubling
// and DP growth).
int floor_kind(const system_t& battle);

// DP up by one within its cap; the skills that became available are announced (merged by the
// table of combined skills) and the party flashes.
void dp_step(unit::player_unit_t& player, act::order_list& orders);
// The merge rule: a part of a combined skill announced alone, or with its other part only, is
// announced as the combined skill.
void merge_deviltry(std::vector<std::int32_t>& ids);

// The party's food: the meter fills by the consumption rate and a full meter costs one TP; then
// regeneration (unless starvation doubles) and starvation.
void hunger_step(unit::player_unit_t& player, act::order_list& orders);
// Adds the turn's regeneration / starvation drain to the unit's accumulator; a change of sign
// first clears what was accumulated the other way.
void regenerate(unit::unit_t& unit, double max_hp);
void starve(unit::unit_t& unit, double max_hp, int factor);
// Moves the accumulator's whole HP into the change record; with deltas, a loss is also shown as a
// single change.
void take_accumulated_hp(unit::unit_t& unit, hp_change_t& record, bool with_deltas);

void count_down_loss(unit::unit_t& unit, act::order_list& orders, const unit::unit_t* cause);
void regrow_traps(unit::unit_t& unit, act::order_list& orders, const unit::unit_t* cause);

}  // namespace sorvane::battle::logic
