// The tests the valet's turn leaves to its own judgement beside the movement's orders: which cells an
// attack can be made from, and the facing test of an erratic valet's drift. docs/battle-ai.md says
// why each is as it is.
#pragma once

#include "battle/ai/ai_movement.h"
#include "stratum/grid.h"

namespace sorvane::battle::unit {
class unit_t;
}

namespace sorvane::battle::logic {

// Whether the valet standing at the cell would have an enemy in its attack reach (its place is
// restored afterwards).
bool attack_possible_from(unit::unit_t& valet, horizontal_t<int> cell);
// An erratic valet's drift prefers steps within a quarter turn of its facing.
bool near_facing(const step_entry_t& step, int facing);

}  // namespace sorvane::battle::logic
