// The departure of a unit that leaves the floor by death: the hug it is held in and its own hug are
// released (condition 0x24000007 taken off and the change presented), then for an npc the proximity
// watch is dropped and a hidden actor is shown for its death. Play form (orders) and log form
// (sub-orders of the action being composed).
#pragma once

#include <cstdint>

#include "battle/act/action.h"
#include "battle/act/toppable.h"

namespace sorvane::battle::unit {
class unit_t;
}

namespace sorvane::battle::logic {

// Condition 0x24000007 taken off the unit, the change presented (the log form's lines at the
// log-timing code, 0 for kind 4 and 5 for none).
void release_hug_play(act::order_list& list, unit::unit_t& unit);
void release_hug_log(act::action_t& action, unit::unit_t& unit, std::int32_t timing = 0);

void depart_play(act::order_list& list, unit::unit_t& unit);
void depart_log(act::action_t& action, unit::unit_t& unit);

}  // namespace sorvane::battle::logic
