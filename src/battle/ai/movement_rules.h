// The small rules the valets' movement orders its choices by: the order of equally good directions
// and of candidate cells, the test of a cell of a leader's trail, and the chain of units that would
// have to give way before a step.
#pragma once

#include <memory>
#include <vector>

#include "stratum/grid.h"

namespace sorvane::battle::unit {
class unit_t;
}

namespace sorvane::battle::logic {

// Orthogonal directions before diagonal ones, each in compass order.
bool direction_before(int a, int b);
// Cells nearer to the origin first: by Chebyshev distance, then by Manhattan distance.
bool cell_before(horizontal_t<int> origin, horizontal_t<int> a, horizontal_t<int> b);
// A trail cell the unit could walk on: on the grid, and the unit's area placed there is floor
// (other units do not count; the step itself tests them).
bool trail_cell_ok(const unit::unit_t& unit, stratum::grid_no cell);
// The units that would have to give way for a step of the unit in the direction: the units on the
// cells ahead of it, one after another in that direction while each next area is taken; nearest
// first, so the last is the chain's head. Empty when the cell ahead is free or the direction is none.
std::vector<std::shared_ptr<unit::unit_t>> push_chain(unit::unit_t& unit, int direction);

}  // namespace sorvane::battle::logic
