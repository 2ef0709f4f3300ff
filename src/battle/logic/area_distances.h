// How far apart unit areas are and whether they touch, the filters and searches over cell and
// unit lists that the target collection and the AI apply, and the readers of a unit's "usage-rate"
// members.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "stratum/grid.h"
#include "stratum/stratum.h"
#include "vlib/vdl_node.h"

namespace sorvane::battle {
class system_t;
}
namespace sorvane::battle::unit {
class unit_t;
}

namespace sorvane::battle::logic {

using cell_t = horizontal_t<int>;
using cell_list_t = std::vector<cell_t>;
using unit_ptr = std::shared_ptr<unit::unit_t>;

// Chebyshev for two one-cell areas, else between corner cells.
int area_distance(const stratum::cell_rect_t& a, const stratum::cell_rect_t& b);
int area_distance_manhattan(const stratum::cell_rect_t& a, const stratum::cell_rect_t& b);
// a meets b grown by the margin on every side; margin 0 is plain overlap.
bool areas_meet_within(const stratum::cell_rect_t& a, const stratum::cell_rect_t& b, int margin);
// The cell lies in the area or on the ring of cells around it.
bool cell_touches_area(const stratum::cell_rect_t& r, cell_t p);
bool cells_adjacent(cell_t p, cell_t q);

// Filters keep the order of the kept cells and return the new end, as remove_if does.
cell_list_t::iterator keep_cells_in_room(cell_list_t& cells, const stratum::stratum_t& floor, int room);
// The reach test (line check as given) of the unit for each cell's one-cell area over the reach list.
cell_list_t::iterator keep_cells_in_reach(cell_list_t& cells, const unit::unit_t& unit, const cell_list_t& reach,
                                          bool line_check);
// The cell map holds at least one entry for the cell.
template <class Map>
cell_list_t::iterator keep_cells_with_entry(cell_list_t& cells, const Map& map) {
  return std::remove_if(cells.begin(), cells.end(), [&map](const cell_t& c) { return map.find(c) == map.end(); });
}
// Drops the handles of the player unit; empty handles stay.
std::vector<unit_ptr>::iterator drop_flagged_units(std::vector<unit_ptr>& units);

// Searches: the first element for which the condition holds, or end.
cell_list_t::const_iterator find_rock_cell(const cell_list_t& cells, const stratum::stratum_t& floor);
cell_list_t::const_iterator find_cell_in_area(const cell_list_t& cells, const stratum::cell_rect_t& area);
cell_list_t::const_iterator find_cell_outside_area(const cell_list_t& cells, const stratum::cell_rect_t& area);
cell_list_t::const_iterator find_cell_off_direction(const cell_list_t& cells, horizontal_t<float> point, int direction);
std::vector<unit_ptr>::const_iterator find_unit_off_direction(const std::vector<unit_ptr>& units,
                                                              horizontal_t<float> point, int direction);
template <class Map>
cell_list_t::const_iterator find_cell_not_in_map(const cell_list_t& cells, const Map& map) {
  return std::find_if(cells.begin(), cells.end(), [&map](const cell_t& c) { return map.find(c) == map.end(); });
}

// A member of a "usage-rate" object: a number as it is, an array indexed by the given index (the
// first number at or after it, the last element past the end), else the fallback.
double usage_member(const vdl::node_t& usage_rate, std::string_view name, std::size_t index, double fallback);
// The area distance between the player's area and the unit's (0 without a player).
int usage_distance(const unit::unit_t& unit);
// The living units of the unit's side (0 for a unit of neither side).
int usage_friend_count(const unit::unit_t& unit);
// The member indexed by the distance, the friend count, the floor's trap count or its ignited-trap count.
double usage_by_distance(const vdl::node_t& usage_rate, std::string_view name, const unit::unit_t& unit,
                         double fallback);
double usage_by_friends(const vdl::node_t& usage_rate, std::string_view name, const unit::unit_t& unit,
                        double fallback);
double usage_by_count(const vdl::node_t& usage_rate, std::string_view name, std::size_t count, double fallback);

}  // namespace sorvane::battle::logic
