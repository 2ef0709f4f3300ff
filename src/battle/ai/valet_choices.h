// The orderings and tests the valet's turn leaves to its own judgement: the order of the cluster
// step's directions, the order of attack-position cells, which trail cells may be walked, which cells
// an attack can be made from, the chain of units that would have to give way, and the facing test of
// an erratic valet's drift. docs/battle-ai.md says why each is as it is.
#pragma once

#include <memory>
#include <vector>

#include "battle/ai/ai_movement.h"
#include "stratum/grid.h"

namespace sorvane::battle::unit {
class unit_t;
}

namespace sorvane::battle::logic {

// Directions by the turn they make away from the way the target faces, the smallest turn first
// (clockwise before counter-clockwise at equal turns); stable.
void sort_cluster_directions(std::vector<int>& directions, int target_facing);
// Cells by squared distance from the valet's first cell, nearest first; stable.
void sort_attack_cells(std::vector<horizontal_t<int>>& cells, horizontal_t<int> from);
// A trail cell the valet may walk to: floor of the grid with no unit of the enemy side on it.
bool walkable_trail_cell(const unit::unit_t& valet, horizontal_t<int> cell);
// Whether the valet standing at the cell would have an enemy in its attack reach (its place is
// restored afterwards).
bool attack_possible_from(unit::unit_t& valet, horizontal_t<int> cell);
// The units that would have to give way on a step onto the cell: the unit standing there, then the
// party members ahead of it up to the player (each once), nearest first.
std::vector<std::shared_ptr<unit::unit_t>> push_chain(unit::unit_t& valet, horizontal_t<int> cell);
// An erratic valet's drift prefers steps within a quarter turn of its facing.
bool near_facing(const step_entry_t& step, int facing);

}  // namespace sorvane::battle::logic
