/*
 * Turns the offsets of a range into the cells it reaches from an area, following the option bits
 * of its entry. The other range methods find the entry or the offsets and end in
 * resolve_range_cells, which cuts cells by terrain, puts back walls beside the area, and then
 * limits the rest to the room or to what joins the area. Those steps must keep their order, as
 * each works on what the one before left. For a basic attack, attack_key first supplies the key
 * and whether only straight lines count.
 */
#include "battle/logic/range_cells.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "battle/logic/area_distances.h"
#include "battle/logic/orderings.h"
#include "battle/logic/placement.h"
#include "battle/system/system.h"
#include "battle/unit/unit.h"
#include "data/records.h"

namespace sorvane::battle::logic {
namespace {

using cell_t = horizontal_t<int>;

bool one_cell(const stratum::cell_rect_t& a) { return a.x1 == a.x0 + 1 && a.y1 == a.y0 + 1; }

int distance_to_area(const stratum::cell_rect_t& area, const cell_t& p) {
  if (one_cell(area)) return std::max(std::abs(p.x - area.x0), std::abs(p.y - area.y0));
  return stratum::rect_distance(area, p.x, p.y);
}

// The cells of the list joined to the area through 8-neighbour steps, in passes over the list in its
// order; the joined cells in the order they joined.
cell_list_t grow_from_area(const cell_list_t& cells, const stratum::cell_rect_t& area) {
  // The area's cells seed the set, and a listed cell joins through a neighbour already in it. For
  // the area cell (0, 0) and the list (2, 0), (1, 0), (4, 0), the first pass joins (1, 0), the
  // second (2, 0), and the third moves nothing, which drops (4, 0).
  std::set<std::pair<int, int>> joined;
  for (int y = area.y0; y < area.y1; ++y)
    for (int x = area.x0; x < area.x1; ++x) joined.insert({y, x});
  cell_list_t rest = cells;
  cell_list_t out;
  for (bool moved = true; moved;) {
    moved = false;
    cell_list_t left;
    for (const cell_t& p : rest) {
      bool near = false;
      for (int d = 0; d < 8 && !near; ++d) {
        const cell_t s = stratum::dir_offset(d);
        near = joined.count({p.y + s.y, p.x + s.x}) != 0;
      }
      if (near) {
        out.push_back(p);
        joined.insert({p.y, p.x});
        moved = true;
      } else {
        left.push_back(p);
      }
    }
    rest = std::move(left);
  }
  return out;
}

// The room the user stands in: the last row of the area decides, by its first cell in a room.
int user_room(const stratum::stratum_t& floor, const stratum::cell_rect_t& area) {
  int room = -1;
  for (int y = area.y0; y < area.y1; ++y) {
    room = -1;
    for (int x = area.x0; x < area.x1; ++x) {
      const int r = room_index_of(floor, {x, y});
      if (r != -1) {
        room = r;
        break;
      }
    }
  }
  return room;
}

void sort_rows_unique_cells(cell_list_t& cells) { sort_rows_unique(cells); }

}  // namespace

cell_list_t resolve_range_cells(const offset_list_t& offsets, const rangeinf_t* entry, const system_t& system,
                                const stratum::cell_rect_t& area) {
  cell_list_t cells;
  cells.reserve(offsets.size());
  for (const cell_t& o : offsets) cells.push_back(offset({area.x0, area.y0}, o));
  // Without an entry, or with neither of these two bits, the cells come back in offset order
  // whatever the terrain, and the room, wall and connection bits have no effect.
  if (entry == nullptr || (entry->option & (range_terrain | range_distance_cut)) == 0) return cells;
  const std::uint32_t option = entry->option;
  const stratum::stratum_t& floor = floor_of(system);
  // The middle of the area in cell coordinates: columns 4 and 5 (x0 = 4, x1 = 6) give 4.5.
  const horizontal_t<float> c{static_cast<float>(area.x0 + area.x1 - 1) / 2.0f,
                              static_cast<float>(area.y0 + area.y1 - 1) / 2.0f};
  // Walls beside the area are picked before the filters, which could drop them.
  cell_list_t walls;
  if ((option & range_keep_walls) != 0) {
    for (const cell_t& p : cells)
      if (distance_to_area(area, p) <= 1 && cell_is_wall(floor, p)) walls.push_back(p);
  }
  if ((option & range_distance_cut) == 0) {
    std::erase_if(cells, [&](const cell_t& p) { return !cell_walkable(floor, p); });
  } else {
    sort_cells_by_distance(cells, c);
    const bool connected = (option & range_connected) != 0;
    std::size_t kept = 0;
    // Cells are tried from the nearest outward. One is kept when a walkable neighbour lies in the
    // area, or has another walkable cell straight behind it and, with range_connected, was itself
    // kept earlier. The first failure drops that cell and all later ones, reachable or not.
    for (; kept < cells.size(); ++kept) {
      const cell_t r = cells[kept];
      bool joined = false;
      for (int d = 0; d < 8 && !joined; ++d) {
        const cell_t s = stratum::dir_offset(d);
        const cell_t n = offset(r, s);
        if (!cell_walkable(floor, n)) continue;
        if (cell_in_area(area, n)) {
          joined = true;
        } else if (cell_walkable(floor, offset(n, s))) {
          joined = !connected || std::find(cells.begin(), cells.begin() + static_cast<std::ptrdiff_t>(kept), n) !=
                                     cells.begin() + static_cast<std::ptrdiff_t>(kept);
        }
      }
      if (!joined) break;
    }
    cells.resize(kept);
  }
  if (!walls.empty()) {
    // A wall that the cut had already kept would now be listed twice, so the list is made unique
    // in row order and then sorted by distance again.
    cells.insert(cells.end(), walls.begin(), walls.end());
    sort_rows_unique_cells(cells);
    sort_cells_by_distance(cells, c);
  }
  if ((option & range_room_bound) != 0) {
    const int room = user_room(floor, area);
    // An area outside the rooms has no room to keep to, so being joined to the area decides
    // instead.
    if (room != -1) {
      cells.erase(keep_cells_in_room(cells, floor, room), cells.end());
    } else {
      cells = grow_from_area(cells, area);
      sort_rows_unique_cells(cells);
    }
  }
  if ((option & range_connected) != 0) {
    cells = grow_from_area(cells, area);
    sort_rows_unique_cells(cells);
  }
  return cells;
}

cell_list_t range_cells(const rangeinf_t* entry, const system_t& system, const stratum::cell_rect_t& area,
                        bool lines_only, int dir) {
  return resolve_range_cells(range_offsets(entry, lines_only, dir), entry, system, area);
}

cell_list_t range_cells_all(const rangeinf_t* entry, const system_t& system, const stratum::cell_rect_t& area,
                            bool lines_only) {
  return resolve_range_cells(range_offsets_all(entry, lines_only), entry, system, area);
}

cell_list_t range_cells_for_area(const range_key_t& key, const system_t& system, const stratum::cell_rect_t& area,
                                 bool lines_only, int dir) {
  // The width of the area picks the entry for the key, so a unit two cells wide looks up size 2.
  return range_cells(find_range(key, area.x1 - area.x0), system, area, lines_only, dir);
}

cell_list_t range_cells_all_for_area(const range_key_t& key, const system_t& system, const stratum::cell_rect_t& area,
                                     bool lines_only) {
  return range_cells_all(find_range(key, area.x1 - area.x0), system, area, lines_only);
}

cell_list_t range_cells_of_unit(const rangeinf_t* entry, const unit::unit_t& unit, bool lines_only, int dir) {
  return range_cells(entry, *unit.owner(), unit.area(), lines_only, dir);
}

cell_list_t line_cells_for_unit(const range_key_t& key, const unit::unit_t& unit, int dir) {
  return range_cells_for_area(key, *unit.owner(), unit.area(), true, dir);
}

bool straight_only(const unit::unit_t& user, const data::skill_record_t& skill) {
  const std::uint8_t b76 = skill.at<std::uint8_t>(76);
  // Bit 0x04 of byte 76 wins over 0x08, so 0x0C gives false. With neither set, the answer is true
  // only if byte 80 lacks 0x80 and the user has neither type bit 0x200 nor 0x01.
  if ((b76 & 0x04u) != 0) return false;
  if ((b76 & 0x08u) != 0) return true;
  return (skill.at<std::uint8_t>(80) & 0x80u) == 0 && (user.type & 0x201u) == 0;
}

namespace {

// The key and lines_only of the unit's basic attack.
std::pair<range_key_t, bool> attack_key(unit::unit_t& unit) {
  const range_key_t key = key_of(unit.basic_attack());
  const data::skill_record_t& record = unit.attack_override().record;
  // A fixed key, or an attack override without a record, is not held to straight lines here.
  const bool lines = !key.fixed && record && straight_only(unit, record);
  return {key, lines};
}

}  // namespace

cell_list_t attack_cells(unit::unit_t& unit, int dir) {
  const auto [key, lines] = attack_key(unit);
  return range_cells_for_area(key, *unit.owner(), unit.area(), lines, dir);
}

cell_list_t attack_cells_all(unit::unit_t& unit) {
  const auto [key, lines] = attack_key(unit);
  return range_cells_all_for_area(key, *unit.owner(), unit.area(), lines);
}

std::vector<stratum::grid_no> cells_to_grid_numbers(const cell_list_t& cells) {
  std::vector<stratum::grid_no> numbers;
  numbers.reserve(cells.size());
  for (const cell_t& p : cells) numbers.push_back(stratum::to_grid_no(p));
  // Sorting by number gives up the distance or row order; repeated cells stay repeated.
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

}  // namespace sorvane::battle::logic
