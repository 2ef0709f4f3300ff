// The valets' movement orders, trail test and push chain.
#include "battle/ai/movement_rules.h"

#include <algorithm>
#include <cstdlib>

#include "battle/logic/placement.h"
#include "battle/system/system.h"
#include "battle/unit/unit.h"
#include "stratum/grid.h"

namespace sorvane::battle::logic {

// Odd values are the diagonals, so 6 comes before 1. Two different directions from 0 to 7 never
// tie, so a sort by this rule has just one outcome.
bool direction_before(int a, int b) {
  const bool a_diagonal = (a & 1) != 0;
  const bool b_diagonal = (b & 1) != 0;
  if (a_diagonal != b_diagonal) return b_diagonal;
  return a < b;
}

// From origin (0,0), cells (2,0) and (2,2) both have Chebyshev distance 2, and Manhattan 2 against
// 4 puts (2,0) first. Cells equal in both, such as (1,0) and (0,1), keep their earlier order in a
// stable sort.
bool cell_before(horizontal_t<int> origin, horizontal_t<int> a, horizontal_t<int> b) {
  const int ax = std::abs(a.x - origin.x), ay = std::abs(a.y - origin.y);
  const int bx = std::abs(b.x - origin.x), by = std::abs(b.y - origin.y);
  const int a_far = std::max(ax, ay), b_far = std::max(bx, by);
  if (a_far != b_far) return a_far < b_far;
  return ax + ay < bx + by;
}

bool trail_cell_ok(const unit::unit_t& unit, stratum::grid_no cell) {
  if (cell < 0 || cell >= stratum::floor_size().cell_count) return false;
  return can_stand_at(unit, 2, stratum::from_grid_no(cell));
}

std::vector<std::shared_ptr<unit::unit_t>> push_chain(unit::unit_t& unit, int direction) {
  std::vector<std::shared_ptr<unit::unit_t>> chain;
  const horizontal_t<int> offset = stratum::dir_offset(direction);
  if (offset.x == 0 && offset.y == 0) return chain;
  system_t& battle = *unit.owner();
  stratum::cell_rect_t ahead = translated(unit.area(), offset);
  while (true) {
    std::shared_ptr<unit::unit_t> blocker;
    battle.any_unit([&](unit::unit_t& other) {
      if (&other == &unit || !areas_overlap(other.area(), ahead)) return false;
      const auto known =
          std::find_if(chain.begin(), chain.end(), [&other](const auto& u) { return u.get() == &other; });
      // An area wider than one cell still overlaps itself after the shift by one offset, so
      // without this test the loop would find the same blocker again and never end.
      if (known != chain.end()) return false;
      blocker = other.shared_unit();
      return true;
    });
    if (!blocker) return chain;
    chain.push_back(blocker);
    ahead = translated(blocker->area(), offset);
  }
}

}  // namespace sorvane::battle::logic
