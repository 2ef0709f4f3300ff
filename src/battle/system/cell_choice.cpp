/*
 * Finds a cell for a new arrival in two stages. candidate_cells gathers floor cells as sorted grid
 * numbers, subtracts the excluded ones and shuffles the rest; choose_cell walks that list from its
 * back and takes a cell that logic::can_place_at accepts. place_new_unit runs both. The generators
 * rlocate and reloc belong to the battle, so the number of draws made on a path shifts what later
 * callers draw from them.
 */
#include "battle/system/cell_choice.h"

#include <algorithm>
#include <iterator>

#include "battle/logic/placement.h"
#include "battle/system/party_queries.h"
#include "battle/system/system.h"
#include "battle/unit/lower.h"
#include "battle/unit/player_unit.h"
#include "battle/unit/unit.h"
#include "stratum/implement.h"

namespace sorvane::battle {
namespace {

constexpr std::size_t min_candidates = 10;

// One unset coordinate is enough to make the whole cell count as unset, and a found cell then
// replaces both.
bool is_set(horizontal_t<int> cell) { return cell.x != unset_int && cell.y != unset_int; }

void sort_unique(std::vector<stratum::grid_no>& cells) {
  std::sort(cells.begin(), cells.end());
  cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
}

// Both lists must be sorted, as std::set_difference requires; callers pass them through
// sort_unique first, and the result stays sorted.
std::vector<stratum::grid_no> minus(const std::vector<stratum::grid_no>& a, const std::vector<stratum::grid_no>& b) {
  std::vector<stratum::grid_no> out;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
  return out;
}

// Appends the grid numbers of the rectangle's cells that lie on the grid.
void append_rect(const stratum::cell_rect_t& r, std::vector<stratum::grid_no>& out) {
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x) {
      // A negative number marks a cell off the grid, so rectangles may reach past the edges, as
      // those grown around a player or an exit can.
      const stratum::grid_no n = stratum::to_grid_no({x, y});
      if (n >= 0) out.push_back(n);
    }
}

std::vector<stratum::grid_no> base_cells(const stratum::implement_t& grid, bool corridors, bool rooms) {
  std::vector<stratum::grid_no> out;
  if (rooms) {
    // Bounded by the size of room_rects as well as by room_count, so a count larger than the array
    // reads nothing past its end.
    for (int r = 0; r < grid.room_count && r < static_cast<int>(grid.room_rects.size()); ++r)
      append_rect(grid.room_rects[static_cast<std::size_t>(r)], out);
  } else {
    for (stratum::grid_no n = 0; n < grid.width * grid.height - 1; ++n) {
      const auto& c = grid.cell(n);
      if (c.floor == 0) continue;
      // The corridors flag leaves out rock and cells with a room number above 0. It has no effect
      // when rooms is set, since that branch comes first.
      if (corridors && (c.kind == ROGUE::CRogueMap::kRock || c.room > 0)) continue;
      out.push_back(n);
    }
  }
  sort_unique(out);
  return out;
}

// How many units (record kind 1) or floor objects (kinds 3 to 11) stand in each room.
std::vector<int> room_counts(system_t& battle, const stratum::stratum_t& floor, std::int32_t kind, int rooms) {
  // For a kind outside 1 and 3 to 11 the counts stay 0, so all rooms tie as the least populated.
  // For kinds 3 to 11 each floor object counts, whatever its own kind.
  std::vector<int> count(static_cast<std::size_t>(rooms), 0);
  const auto add = [&](horizontal_t<int> cell) {
    const int room = logic::room_index_of(floor, cell);
    if (room >= 0 && room < rooms) ++count[static_cast<std::size_t>(room)];
  };
  if (kind == 1) {
    for (const auto& [id, unit] : battle.units)
      if (unit) add({unit->area().x0, unit->area().y0});
  } else if (kind >= 3 && kind <= 11) {
    for (const auto& entry : battle.lowers.entries())
      if (entry.lower) add({entry.lower->x, entry.lower->z});
  }
  return count;
}

logic::placement_t placement_of(system_t& battle, const data::unit_record_t& record) {
  return record_placement(battle, record, true);
}

}  // namespace

logic::placement_t record_placement(system_t& battle, const data::unit_record_t& record, bool restrict_rule) {
  const std::int32_t kind = record ? record.kind() : 0;
  const bool restrict =
      restrict_rule && record && ((record.at<std::uint8_t>(70) & 0x02) != 0 || (kind >= 3 && kind <= 5));
  return {restrict, kind, unit::size_of(record), record ? record.id() : 0, &battle};
}

std::vector<stratum::grid_no> candidate_cells(system_t& battle, int radius, bool exclude_room, bool corridors,
                                              bool rooms, const stratum::cell_rect_t* exclusion) {
  // The copy is taken before the step, and the shuffle at the end draws from the copy alone.
  // rlocate therefore moves on by one step whatever the length of the list, and also when an empty
  // list is returned.
  Xorshift::xorshift_t<64> shuffler = battle.rlocate;
  battle.rlocate.next();
  const stratum::implement_t* grid = battle.stratum ? battle.stratum->implementation() : nullptr;
  if (grid == nullptr) return {};
  const stratum::stratum_t& floor = *battle.stratum;

  std::vector<stratum::grid_no> excluded;
  excluded.reserve(100);
  if (exclusion != nullptr) append_rect(*exclusion, excluded);
  const auto player = battle::player(battle);
  // A lone room is not excluded, since with the rooms flag that would leave no cells at all.
  if (exclude_room && grid->room_count > 1) {
    int room = player ? logic::room_index_of(floor, {player->area().x0, player->area().y0}) : -1;
    // Without a player, or with one standing in no room, room 0 is excluded instead.
    if (room < 0) room = 0;
    append_rect(floor.room_rect(room), excluded);
  }
  for (int r = 0; r < static_cast<int>(grid->room_exits.size()); ++r)
    for (const stratum::grid_no exit : floor.room_cells(r)) {
      const horizontal_t<int> p = stratum::from_grid_no(exit);
      // The upper bounds are exclusive: an exit at (5, 7) gives {4, 6, 7, 9}, which covers x 4 to
      // 6 and y 6 to 8.
      append_rect({p.x - 1, p.y - 1, p.x + 2, p.y + 2}, excluded);
    }
  sort_unique(excluded);

  std::vector<stratum::grid_no> result = minus(base_cells(*grid, corridors, rooms), excluded);
  if (result.size() < min_candidates) return {};
  if (radius != 0 && player) {
    const stratum::cell_rect_t a = player->area();
    bool reached = false;
    // Each try subtracts from the full result, not from the try before. With a player area of {5,
    // 5, 6, 6} and radius 2, it first drops the 5 x 5 block {3, 3, 8, 8}; if fewer than 10 cells
    // remain it drops only 3 x 3, and at last just the player's own cell.
    for (int f = radius; f >= 0 && !reached; --f) {
      std::vector<stratum::grid_no> near;
      append_rect({a.x0 - f, a.y0 - f, a.x1 + f, a.y1 + f}, near);
      sort_unique(near);
      std::vector<stratum::grid_no> kept = minus(result, near);
      if (kept.size() >= min_candidates) {
        result = std::move(kept);
        reached = true;
      }
    }
    if (!reached) return {};
  }
  shuffler.shuffle(result.begin(), result.end());
  return result;
}

bool choose_cell(system_t& battle, const data::unit_record_t& record, horizontal_t<int>& cell, int& facing,
                 const std::vector<stratum::grid_no>& candidates, double balance) {
  // Filled before the cell is looked at, so the facing is valid even when the cell was given or
  // none is found.
  if (facing < 0 || facing >= 8) facing = static_cast<int>(battle.rlocate.uniform_below(8));
  if (is_set(cell)) return true;
  const logic::placement_t placement = placement_of(battle, record);
  const stratum::stratum_t& floor = logic::floor_of(battle);
  const stratum::implement_t* grid = floor.implementation();
  if (grid == nullptr) return false;
  const auto accepts = [&](horizontal_t<int> p) { return logic::can_place_at(placement, battle, p); };

  const int rooms = grid->room_count;
  // reloc is drawn from only when balance lies strictly between 0 and 1 and there are three rooms
  // or more; 1.0 and above takes this pass without a draw.
  if (rooms >= 3 && (balance >= 1.0 || (balance > 0.0 && battle.reloc.next_unit() < balance))) {
    const std::vector<int> count = room_counts(battle, floor, record ? record.kind() : 0, rooms);
    const int least = *std::min_element(count.begin(), count.end());
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
      const horizontal_t<int> p = stratum::from_grid_no(*it);
      const int room = logic::room_index_of(floor, p);
      // Skips corridor cells and rooms above the minimum. With counts {2, 0, 0} only rooms 1 and 2
      // are tried; if no cell there is accepted, the loop below goes over the whole list.
      if (room < 0 || count[static_cast<std::size_t>(room)] > least) continue;
      if (accepts(p)) {
        cell = p;
        return true;
      }
    }
  }
  for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
    const horizontal_t<int> p = stratum::from_grid_no(*it);
    if (accepts(p)) {
      cell = p;
      return true;
    }
  }
  return false;
}

bool place_new_unit(system_t& battle, const data::unit_record_t& record, horizontal_t<int>& cell, int& facing,
                    int radius, bool exclude_room, double balance) {
  if (facing < 0 || facing >= 8) {
    if (record && (record.at<std::uint8_t>(73) & 0x01) != 0) {
      // An odd draw gives 5 and an even one 3.
      facing = (battle.rlocate.next32() & 1u) != 0 ? 5 : 3;
    } else {
      facing = static_cast<int>(battle.rlocate.uniform_below(8));
    }
  }
  if (is_set(cell)) return true;
  const std::vector<stratum::grid_no> candidates = candidate_cells(battle, radius, exclude_room, false, true, nullptr);
  // The facing is within 0 to 7 by now, so choose_cell does not draw another.
  return choose_cell(battle, record, cell, facing, candidates, balance);
}

}  // namespace sorvane::battle
