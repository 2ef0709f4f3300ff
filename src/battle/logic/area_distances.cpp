/*
 * Measures how far apart cell rectangles are, narrows or searches lists of cells and units, and
 * looks up usage rates by distance or count. Rectangles are half-open: x1 and y1 lie one past the
 * last cell. The keep and drop functions rest on std::remove_if, so they shift the kept elements
 * forward and return the new end, and the caller has to erase the rest. The find functions return
 * the end iterator when nothing matches, which includes an empty list.
 */
#include "battle/logic/area_distances.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "battle/logic/orderings.h"
#include "battle/logic/placement.h"
#include "battle/logic/reach.h"
#include "battle/logic/unit_queries.h"
#include "battle/system/party_queries.h"
#include "battle/system/system.h"
#include "battle/unit/unit.h"

namespace sorvane::battle::logic {
namespace {

// |a - b| and sums of such gaps, held at INT_MAX: an unset rectangle holds the smallest int, so its
// gaps to any cell would overflow; held, they count as farther than every real cell.
int gap(long long a, long long b) { return static_cast<int>(std::min<long long>(std::llabs(a - b), INT_MAX)); }
int gap_sum(int a, int b) { return static_cast<int>(std::min<long long>(static_cast<long long>(a) + b, INT_MAX)); }

bool one_cell(const stratum::cell_rect_t& a) { return a.x1 == a.x0 + 1 && a.y1 == a.y0 + 1; }

// The corner cells, not the corner points: x 2 to 5 and y 1 to 3 give (2,1), (4,1), (2,2) and
// (4,2).
std::array<cell_t, 4> corners(const stratum::cell_rect_t& a) {
  return {cell_t{a.x0, a.y0}, cell_t{a.x1 - 1, a.y0}, cell_t{a.x0, a.y1 - 1}, cell_t{a.x1 - 1, a.y1 - 1}};
}

}  // namespace

// Two single cells are as far apart as their larger gap: (2,3) and (5,4) have gaps 3 and 1, so 3.
// If one side is a single cell, it is measured against the other's rectangle; otherwise the
// smallest result from a's four corner cells is taken.
int area_distance(const stratum::cell_rect_t& a, const stratum::cell_rect_t& b) {
  const bool a1 = one_cell(a);
  const bool b1 = one_cell(b);
  if (a1 && b1) return std::max(gap(a.x0, b.x0), gap(a.y0, b.y0));
  if (a1) return stratum::rect_distance(b, a.x0, a.y0);
  if (b1) return stratum::rect_distance(a, b.x0, b.y0);
  int best = stratum::rect_distance(b, a.x0, a.y0);
  for (const cell_t& c : corners(a)) best = std::min(best, stratum::rect_distance(b, c.x, c.y));
  return best;
}

// Splits the cases as area_distance does, but single cells add their gaps: (2,3) and (5,4) give 3
// + 1 = 4.
int area_distance_manhattan(const stratum::cell_rect_t& a, const stratum::cell_rect_t& b) {
  const bool a1 = one_cell(a);
  const bool b1 = one_cell(b);
  if (a1 && b1) return gap_sum(gap(a.x0, b.x0), gap(a.y0, b.y0));
  if (a1) return corner_distance(b, a.x0, a.y0);
  if (b1) return corner_distance(a, b.x0, b.y0);
  int best = corner_distance(b, a.x0, a.y0);
  for (const cell_t& c : corners(a)) best = std::min(best, corner_distance(b, c.x, c.y));
  return best;
}

// Margin 0 asks for a shared cell, 1 also accepts neighbours, diagonal ones included, and each
// further step allows one more free cell between. On one axis, a from 0 to 2 and b from 3 to 4
// leave cell 2 free: margin 1 fails as 2 < 2, margin 2 passes as 1 < 2.
bool areas_meet_within(const stratum::cell_rect_t& a, const stratum::cell_rect_t& b, int margin) {
  return a.x0 < b.x1 + margin && b.x0 - margin < a.x1 && a.y0 < b.y1 + margin && b.y0 - margin < a.y1;
}

// True inside the area as well as on the ring of cells around it: x 2 to 4 accepts 1 through 4.
bool cell_touches_area(const stratum::cell_rect_t& r, cell_t p) {
  return r.x0 - 1 <= p.x && p.x < r.x1 + 1 && r.y0 - 1 <= p.y && p.y < r.y1 + 1;
}

// A cell also counts as adjacent to itself.
bool cells_adjacent(cell_t p, cell_t q) { return std::abs(p.x - q.x) <= 1 && std::abs(p.y - q.y) <= 1; }

cell_list_t::iterator keep_cells_in_room(cell_list_t& cells, const stratum::stratum_t& floor, int room) {
  return std::remove_if(cells.begin(), cells.end(), [&](const cell_t& c) { return room_index_of(floor, c) != room; });
}

cell_list_t::iterator keep_cells_in_reach(cell_list_t& cells, const unit::unit_t& unit, const cell_list_t& reach,
                                          bool line_check) {
  return std::remove_if(cells.begin(), cells.end(), [&](const cell_t& c) {
    return !in_reach(unit, {c.x, c.y, c.x + 1, c.y + 1}, line_check, reach);
  });
}

// Null entries are kept, so callers still have to check for them.
std::vector<unit_ptr>::iterator drop_flagged_units(std::vector<unit_ptr>& units) {
  return std::remove_if(units.begin(), units.end(), [](const unit_ptr& u) { return u && (u->type & 0x01u) != 0; });
}

cell_list_t::const_iterator find_rock_cell(const cell_list_t& cells, const stratum::stratum_t& floor) {
  return std::find_if(cells.begin(), cells.end(), [&](const cell_t& c) { return !cell_walkable(floor, c); });
}

cell_list_t::const_iterator find_cell_in_area(const cell_list_t& cells, const stratum::cell_rect_t& area) {
  return std::find_if(cells.begin(), cells.end(), [&](const cell_t& c) { return cell_in_area(area, c); });
}

cell_list_t::const_iterator find_cell_outside_area(const cell_list_t& cells, const stratum::cell_rect_t& area) {
  return std::find_if(cells.begin(), cells.end(), [&](const cell_t& c) { return !cell_in_area(area, c); });
}

// Directions are taken from point towards each cell, so the end iterator means that no cell lies
// in another direction.
cell_list_t::const_iterator find_cell_off_direction(const cell_list_t& cells, horizontal_t<float> point,
                                                    int direction) {
  return std::find_if(cells.begin(), cells.end(), [&](const cell_t& c) {
    const horizontal_t<float> p = stratum::to_float_pos(c);
    return stratum::dir_from_vector({p.x - point.x, p.y - point.y}) != direction;
  });
}

std::vector<unit_ptr>::const_iterator find_unit_off_direction(const std::vector<unit_ptr>& units,
                                                              horizontal_t<float> point, int direction) {
  return std::find_if(units.begin(), units.end(), [&](const unit_ptr& u) {
    // A null entry counts as off direction, so reaching the end also shows that the list holds no
    // null.
    if (!u) return true;
    const horizontal_t<float> c = area_centre(u->area());
    return stratum::dir_from_vector({c.x - point.x, c.y - point.y}) != direction;
  });
}

// A scalar member applies to every index, while an array is searched by index. A missing member,
// one of another kind, or a value that is not a number gives the fallback.
double usage_member(const vdl::node_t& usage_rate, std::string_view name, std::size_t index, double fallback) {
  const vdl::node_t* member = usage_rate.is_object() ? usage_rate.find(name) : nullptr;
  if (member == nullptr) return fallback;
  if (member->is_scalar()) return vdl::as_double(member->value()).value_or(fallback);
  if (member->is_array()) {
    const std::optional<vdl::value_t> found = vdl::find_number(*member, index);
    if (found) return vdl::as_double(*found).value_or(fallback);
  }
  return fallback;
}

// Without an owner or a player entry the result is 0, which then selects the rate for distance 0.
int usage_distance(const unit::unit_t& unit) {
  if (unit.owner() == nullptr) return 0;
  const unit_ptr player = find_player_entry(*unit.owner());
  return player ? area_distance(player->area(), unit.area()) : 0;
}

int usage_friend_count(const unit::unit_t& unit) {
  if (unit.owner() == nullptr) return 0;
  // The low byte is tested first, so a type with bits in both bytes, such as 0x0101, counts the
  // player's side.
  if ((unit.type & 0xFFu) != 0) return count_alive_player_side(unit.owner()->units);
  if ((unit.type & 0xFF00u) != 0) return count_alive_other_sides(unit.owner()->units);
  return 0;
}

double usage_by_distance(const vdl::node_t& usage_rate, std::string_view name, const unit::unit_t& unit,
                         double fallback) {
  // Held at 0 before the cast, because a negative int would become a huge index.
  return usage_member(usage_rate, name, static_cast<std::size_t>(std::max(0, usage_distance(unit))), fallback);
}

double usage_by_friends(const vdl::node_t& usage_rate, std::string_view name, const unit::unit_t& unit,
                        double fallback) {
  return usage_member(usage_rate, name, static_cast<std::size_t>(usage_friend_count(unit)), fallback);
}

double usage_by_count(const vdl::node_t& usage_rate, std::string_view name, std::size_t count, double fallback) {
  return usage_member(usage_rate, name, count, fallback);
}

}  // namespace sorvane::battle::logic
