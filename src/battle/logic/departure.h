// The departure of a unit that leaves the floor by death: the hug it is held in and its own hug are
// released (condition 0x24000007 taken off and the change presented), then for an npc the proximity
// watch is dropped and a hidden actor is shown for its death. Play form (orders) and log form
// (sub-orders of the action being composed). Also the two steps that apply an upkeep's HP change
// to a valet or an enemy and, when it fell, let it depart.
#pragma once

#include <cstdint>

#include "battle/act/action.h"
#include "battle/act/toppable.h"
#include "battle/logic/hp_change.h"

namespace sorvane::battle::unit {
class unit_t;
}

namespace sorvane::battle::logic {

// Condition 0x24000007 taken off the unit, the change presented (the log form's lines at the
// log-timing code, 0 for kind 4 and 5 for none).
void apply_param7_entries(act::order_list& list, unit::unit_t& unit);
void apply_param7_stat_changes(act::action_t& action, unit::unit_t& unit, std::int32_t timing = 0);

void depart_play(act::order_list& list, unit::unit_t& unit);
void depart_log(act::action_t& action, unit::unit_t& unit);

// An upkeep's HP change applied to the unit; nothing when the record changes nothing. When the unit
// fell it departs; then a valet (hide) only has its actor brought up to date and hidden, while an
// enemy or the player (follow) has its defeat settled with the record's kind as the reason (the
// settlement hides it). True when the unit fell.
bool after_hp_result_hide(unit::unit_t& unit, hp_change_t& record, act::order_list& list, unit::unit_t* cause);
bool after_hp_result_follow(unit::unit_t& unit, hp_change_t& record, act::order_list& list, unit::unit_t* cause);

}  // namespace sorvane::battle::logic
