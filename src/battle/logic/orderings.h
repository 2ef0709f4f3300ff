// The orderings and searches the rules apply to small lists: cells in row order or by distance,
// units by the distance of their area centre, valets first, ranks, the placement of followers
// across a facing or in rings around a heading, summon cells, the AI's candidate records, and the
// first unit of the battle standing on a cell or meeting a rectangle.
#pragma once

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "stratum/grid.h"

namespace sorvane::battle {
class system_t;
}
namespace sorvane::battle::unit {
class unit_t;
}
namespace sorvane::data {
class skill_record_t;
}

namespace sorvane::battle::logic {

using cell_t = horizontal_t<int>;
using unit_ptr = std::shared_ptr<unit::unit_t>;

// Row order: y, then x.
bool row_less(const cell_t& a, const cell_t& b);
// The centre of an area in float; an unset edge gives NaN.
horizontal_t<float> area_centre(const stratum::cell_rect_t& area);
float squared_distance(horizontal_t<float> a, horizontal_t<float> b);

// Cells by squared distance of the cell from the point, nearest first.
void sort_cells_by_distance(std::vector<cell_t>& cells, horizontal_t<float> point);
// Units by squared distance of their area centre from the point, nearest first; units without an
// area (NaN) come after every other and keep their order among themselves.
void sort_units_by_distance(std::vector<unit_ptr>& units, horizontal_t<float> point);
void sort_units_by_distance(std::vector<unit::unit_t*>& units, horizontal_t<float> point);
// The k nearest units first, in order; a later unit displaces one only when strictly nearer than
// the farthest kept, so among equal keys the earlier units stay. The rest are left in no order.
void sort_nearest_units(std::vector<unit_ptr>& units, horizontal_t<float> point, std::size_t k);

std::uint32_t unit_type_of(const unit::unit_t& unit);

// Valets (type bit 0x2) ahead of the others, each group in its incoming order.
template <class T, class UnitOf>
void sort_valets_first(std::vector<T>& items, UnitOf unit_of) {
  std::stable_partition(items.begin(), items.end(), [&](const T& item) {
    const unit::unit_t* u = unit_of(item);
    return u != nullptr && (unit_type_of(*u) & 0x02u) != 0;
  });
}

// Lower rank first, equal ranks in incoming order; a unit missing from the map ranks INT_MAX.
template <class T, class IdOf>
void sort_by_rank(std::vector<T>& items, const std::map<std::int32_t, std::int32_t>& ranks, IdOf id_of) {
  const auto rank = [&](const T& item) {
    const auto found = ranks.find(id_of(item));
    return found == ranks.end() ? INT_MAX : found->second;
  };
  std::stable_sort(items.begin(), items.end(), [&](const T& a, const T& b) { return rank(a) < rank(b); });
}

// Follower cells across the facing, from the left-hand side of d to its right.
void sort_across_facing(std::vector<cell_t>& cells, int d);
// The 15-degree bucket of a cell's deviation from the heading around the centre.
std::int32_t ring_bucket(const cell_t& cell, const cell_t& centre, float heading);
// Nearer rings first, then smaller buckets, then the sign of the angle difference.
bool ring_less(const cell_t& a, const cell_t& b, const cell_t& centre, float heading);
void sort_in_rings(std::vector<cell_t>& cells, const cell_t& centre, float heading);

// Summon cells {x, y, value}: by y, x and value, then rotated to start at the element.
struct summon_cell_t {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t value = 0;
};
void sort_summon_cells(std::vector<summon_cell_t>& cells, std::size_t start);
// Equipment records of three ints by the third (equal keys in no particular order).
void sort_by_third(std::vector<std::array<std::int32_t, 3>>& records);
// Effect rows of an action by the row index of their record (file order).
void sort_skill_variants(std::vector<data::skill_record_t>& rows);

// The AI's direction ranking: (direction, distance) pairs shuffled by the caller, then largest
// distance first, ties in the shuffled order.
struct direction_rank_t {
  int dir = 0;
  float distance = 0.0f;
};
void sort_direction_ranks(std::vector<direction_rank_t>& ranks);

struct approach_candidate_t {
  float f0 = 0.0f;       // distance between the centres
  std::int32_t f1 = 0;   // Manhattan area distance
  std::int32_t f2 = 0;   // Chebyshev area distance in a room, else Manhattan
  std::int32_t f3 = 0;   // 1 on a cell with the avoided floor object
  std::int32_t f4 = -1;  // direction, -1 staying
};
void sort_approach_candidates(std::vector<approach_candidate_t>& candidates);

struct path_candidate_t {
  std::int32_t threats = 0;  // the units that could strike from around the cell (0 when not counted)
  std::int32_t manhattan = 0;
  std::int32_t chebyshev = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t dir = -1;
};
void sort_path_candidates(std::vector<path_candidate_t>& candidates);

// Candidate target groups, longest cell list first.
template <class Group>
void sort_groups_by_length(std::vector<Group>& groups) {
  std::stable_sort(groups.begin(), groups.end(),
                   [](const Group& a, const Group& b) { return a.cells.size() > b.cells.size(); });
}

struct keep_away_t {
  int dir = -1;
  float distance = 0.0f;
  std::int32_t x = 0;
  std::int32_t y = 0;
};
// Largest minimum distance first.
void sort_keep_away(std::vector<keep_away_t>& moves);

// Distinct shared units (ordered by address; the order carries no meaning).
void unique_units(std::vector<unit_ptr>& units);

// The first unit of the battle, in map order, whose area holds the cell / meets the rectangle and
// passes the filter (null filter: any).
unit_ptr find_unit_at_cell(const system_t& system, const cell_t& cell);
unit_ptr find_unit_overlapping(const system_t& system, const stratum::cell_rect_t& rect,
                               const std::function<bool(const unit::unit_t&)>& filter);

}  // namespace sorvane::battle::logic
