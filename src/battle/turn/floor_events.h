// What the floor does at the end of a turn: the periodic spawn of a random enemy (every interval of
// the floor record's turns while the hostile population is within its limit; the alert shortens the
// interval and raises the limit) and the countdown of the alert, whose end drops the enemies'
// memory of the party's trail.
#pragma once

#include "battle/act/toppable.h"

namespace sorvane::battle {
class system_t;
}
namespace sorvane::battle::unit {
class unit_t;
}

namespace sorvane::battle::logic {

// The floor's spawn interval in turns (offset 96 of the floor record) after the alert's factor and
// the halving of a fast player; 0: no periodic spawn. A halved interval of 1 counts as 1, as the
// whole interval 1 spawns every turn.
int spawn_interval(system_t& battle, bool halved);
// The spawn and the countdown; cause: the unit whose AI ran last (named by the orders), or null.
// True when an enemy was spawned (the player's view is then refreshed).
bool run_floor_events(system_t& battle, act::order_list& orders, unit::unit_t* cause);

}  // namespace sorvane::battle::logic
