// The per-turn condition step of a unit: its conditions advance one turn and what changed is
// presented as orders: the effects of the changed condition set and the unit's condition icons,
// and for the player's advance the global conditions, the traps that ran out and the counts of
// the traps still running.
#pragma once

#include "battle/act/toppable.h"

namespace sorvane::battle::unit {
class unit_t;
}

namespace sorvane::battle::logic {

// Orders bound to the unit and, when given, the companion.
void condition_step(act::order_list& list, unit::unit_t& unit, const unit::unit_t* companion);

}  // namespace sorvane::battle::logic
