/*
 * Answers floor and occupancy questions for movement and placement, on cell rectangles whose far
 * edges are exclusive. A movement order goes through resolve_move_dir, which tries the step with
 * step_ok and, when it is blocked, looks for a side step by can_stand and the heading. A placement
 * goes through free_cell_near, which walks the numbered offsets of placement_offset and puts the
 * cells to can_place_at. A found cell is not reserved: the answer holds just as long as units,
 * floor objects and terrain stay as they were.
 */
#include "battle/logic/placement.h"

#include <cmath>
#include <limits>

#include "battle/logic/area_distances.h"
#include "battle/logic/records.h"
#include "battle/logic/rule_services.h"
#include "battle/system/system.h"
#include "battle/unit/unit.h"
#include "core/random/xorshift.h"

namespace sorvane::battle::logic {
namespace {

constexpr int unset = std::numeric_limits<int>::min();

const ROGUE::CRogueMap::SCell& cell_at(const stratum::stratum_t& floor, horizontal_t<int> cell) {
  return floor.cell(stratum::to_grid_no(cell));
}

int room_count_of(const stratum::stratum_t& floor) {
  const stratum::implement_t* impl = floor.implementation();
  return impl ? impl->room_count : 0;
}

bool single(const stratum::cell_rect_t& a) { return a.x1 - a.x0 == 1 && a.y1 - a.y0 == 1; }

// Some unit of the battle other than `self` (null: none excluded) that the filter counts overlaps
// the area; the battle's unit grid is asked about the area's cells.
template <class Filter>
bool unit_overlaps(const system_t& system, const unit::unit_t* self, const stratum::cell_rect_t& area, Filter counts) {
  return system.units.grid().any_in(area,
                                    [self, &counts](unit::unit_t& other) { return &other != self && counts(other); });
}

bool any_unit(const unit::unit_t&) { return true; }

// A unit with type bit 0x2 stands aside unless it is in a hug.
bool blocks_unless_aside(const unit::unit_t& other) { return (other.type & 0x02u) == 0 || in_hug(other); }

// Whether the candidate blocks the friendly mover.
bool blocks_friend(unit::unit_t& candidate, const unit::unit_t& mover) {
  // The candidate gives way only while it has type bit 0x02, is in no hug, has no turn mark and
  // has not acted, and the mover has a nonzero low type byte and the smaller party order value.
  // Equal values block.
  if ((candidate.type & 0x02u) != 0 && (mover.type & 0xFFu) != 0 && !in_hug(candidate) && !turn_mark_of(candidate) &&
      !acted_of(candidate)) {
    if (party_order_value(mover) < party_order_value(candidate)) return false;
  }
  return true;
}

horizontal_t<int> turned(horizontal_t<int> p, int k) {
  switch (k) {
    case 1:
      return {-p.y, p.x};
    case 2:
      return {-p.x, -p.y};
    case 3:
      return {p.y, -p.x};
    default:
      return p;
  }
}

// Turns toward the heading by n steps, or -1.
int turn_toward(const unit::unit_t& unit, int dir, float heading, int n) {
  if (std::isnan(heading)) return -1;
  constexpr float pi = 3.14159265358979f;
  const float a = static_cast<float>(dir) * 2.0f * pi / 8.0f;
  // Brings the difference into the range above -pi up to pi, so that the shorter way round decides
  // the sign. Facing 7 is 315 degrees: against heading 0 the raw -315 becomes +45, and the turn
  // goes by +n.
  float diff = std::fmod(heading - a, 2.0f * pi);
  if (diff <= -pi) diff += 2.0f * pi;
  if (diff > pi) diff -= 2.0f * pi;
  if (std::fabs(diff) <= 0.017453292f) return -1;
  // Callers pass 2 for a straight facing and 1 for a diagonal one, so the result is a straight
  // direction and needs no corner test.
  const int t = stratum::rotate_dir(dir, diff < 0.0f ? -n : n);
  const stratum::cell_rect_t moved = translated(unit.area(), stratum::dir_offset(t));
  if (!area_is_floor(floor_of(*unit.owner()), moved)) return -1;
  if (unit_overlaps(*unit.owner(), &unit, moved, blocks_unless_aside)) return -1;
  return t;
}

}  // namespace

const stratum::stratum_t& floor_of(const system_t& system) {
  static const stratum::stratum_t no_floor;
  return system.stratum ? *system.stratum : no_floor;
}

bool cell_walkable(const stratum::stratum_t& floor, horizontal_t<int> cell) { return cell_at(floor, cell).floor != 0; }

bool cell_is_wall(const stratum::stratum_t& floor, horizontal_t<int> cell) {
  return cell_at(floor, cell).kind == ROGUE::CRogueMap::kRock;
}

int room_index_of(const stratum::stratum_t& floor, horizontal_t<int> cell) {
  // Rooms are stored from 1. The unsigned compare also refuses the -1 that a stored 0 turns into:
  // with 5 rooms, 5 gives index 4, while 0 and 6 give -1.
  const int room = cell_at(floor, cell).room - 1;
  return static_cast<unsigned>(room) < static_cast<unsigned>(room_count_of(floor)) ? room : -1;
}

bool area_is_floor(const stratum::stratum_t& floor, const stratum::cell_rect_t& area) {
  for (int y = area.y0; y < area.y1; ++y)
    for (int x = area.x0; x < area.x1; ++x)
      if (!cell_walkable(floor, {x, y})) return false;
  return true;
}

bool cell_is_open(const stratum::stratum_t& floor, horizontal_t<int> cell) {
  const auto& c = cell_at(floor, cell);
  return c.kind != ROGUE::CRogueMap::kRock && c.room <= 0;
}

bool is_adjacent(const stratum::cell_rect_t& a, const stratum::cell_rect_t& b) {
  if (single(a) && single(b)) return cells_adjacent({a.x0, a.y0}, {b.x0, b.y0});
  if (single(a)) return cell_touches_area(b, {a.x0, a.y0});
  if (single(b)) return cell_touches_area(a, {b.x0, b.y0});
  // Growing one area by a cell on each side turns a touch at an edge or corner into an overlap:
  // {0,0,2,2} becomes {-1,-1,3,3} and meets {2,2,4,4}.
  return areas_overlap({a.x0 - 1, a.y0 - 1, a.x1 + 1, a.y1 + 1}, b);
}

bool cell_in_area(const stratum::cell_rect_t& area, horizontal_t<int> cell) {
  return area.x0 <= cell.x && cell.x < area.x1 && area.y0 <= cell.y && cell.y < area.y1;
}

bool areas_overlap(const stratum::cell_rect_t& a, const stratum::cell_rect_t& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

stratum::cell_rect_t translated(const stratum::cell_rect_t& area, horizontal_t<int> step) {
  return {area.x0 + step.x, area.y0 + step.y, area.x1 + step.x, area.y1 + step.y};
}

horizontal_t<int> offset(horizontal_t<int> cell, horizontal_t<int> delta) {
  return {cell.x + delta.x, cell.y + delta.y};
}

bool in_hug(const unit::unit_t& unit) { return unit.hug != nullptr || !unit.hugged.expired(); }

bool can_stand(const unit::unit_t& unit, int rule, const stratum::cell_rect_t& area) {
  const system_t& system = *unit.owner();
  if (!area_is_floor(floor_of(system), area)) return false;
  // Rule 2 asks for floor alone, rule 1 ignores type 0x02 units outside a hug, and rule 0 lets
  // units pass by party order. Under rule 0 a unit whose low type byte is zero falls through to
  // the strict case, where any other unit blocks.
  switch (rule) {
    case 1:
      return !unit_overlaps(system, &unit, area, blocks_unless_aside);
    case 2:
      return true;
    case 0:
      if ((unit.type & 0xFFu) != 0) {
        return !unit_overlaps(system, &unit, area, [&unit](const unit::unit_t& other) {
          return blocks_friend(const_cast<unit::unit_t&>(other), unit);
        });
      }
      [[fallthrough]];
    default:
      return !unit_overlaps(system, &unit, area, any_unit);
  }
}

bool can_stand_at(const unit::unit_t& unit, int rule, horizontal_t<int> cell) {
  const stratum::cell_rect_t a = unit.area();
  return can_stand(unit, rule, {cell.x, cell.y, cell.x + (a.x1 - a.x0), cell.y + (a.y1 - a.y0)});
}

bool step_ok(const unit::unit_t& unit, int dir, int mode) {
  system_t& system = *unit.owner();
  const stratum::cell_rect_t moved = translated(unit.area(), stratum::dir_offset(dir));
  if (mode == 3) {
    if (!area_is_floor(floor_of(system), moved) || unit_overlaps(system, &unit, moved, any_unit)) return false;
  } else if (!can_stand(unit, (unit.type & 0x01u) != 0 ? 1 : 0, moved)) {
    return false;
  }
  // Odd directions are diagonal. Both straight neighbours must be floor for the whole footprint,
  // but units standing there do not stop the step.
  if (dir >= 0 && dir < 8 && (dir & 1) != 0) {
    for (const int side : {stratum::rotate_dir(dir, -1), stratum::rotate_dir(dir, 1)})
      if (!area_is_floor(floor_of(system), translated(unit.area(), stratum::dir_offset(side)))) return false;
  }
  return true;
}

int resolve_move_dir(const unit::unit_t& unit, int dir, float heading) {
  if (dir < 0 || dir > 7) return -1;
  if (step_ok(unit, dir, 1)) return dir;
  const system_t& system = *unit.owner();
  const stratum::cell_rect_t ahead = translated(unit.area(), stratum::dir_offset(dir));
  // A unit without type bit 0x02 in the way ends the move; side steps are tried only around
  // terrain, corners and type 0x02 units.
  if (unit_overlaps(system, &unit, ahead, [](const unit::unit_t& o) { return (o.type & 0x02u) == 0; })) return -1;
  if ((dir & 1) == 0) return turn_toward(unit, dir, heading, 2);
  const int h = stratum::rotate_dir(dir, 1);
  const int l = stratum::rotate_dir(dir, -1);
  const bool h_stands = can_stand(unit, 1, translated(unit.area(), stratum::dir_offset(h)));
  const bool l_stands = can_stand(unit, 1, translated(unit.area(), stratum::dir_offset(l)));
  if (!h_stands) return l_stands && step_ok(unit, l, 0) ? l : -1;
  if (!l_stands) return step_ok(unit, h, 0) ? h : -1;
  // Both sides stand free at this point, so this gives -1 only for a NaN heading or one within a
  // degree of the facing.
  const int turned_dir = turn_toward(unit, dir, heading, 1);
  if (turned_dir != -1) return turned_dir;
  if (unit.size != 1) return -1;
  const stratum::stratum_t& floor = floor_of(system);
  const horizontal_t<int> own{unit.x, unit.z};
  const auto open_at = [&](int d) { return cell_is_open(floor, offset(own, stratum::dir_offset(d))); };
  const bool open_h = open_at(h);
  const bool open_l = open_at(l);
  const bool open_own = cell_is_open(floor, own);
  // If just one side is a corridor cell, the unit takes the side unlike its own cell: from a
  // corridor it enters the room, from a room the corridor. Two sides of the same sort give no
  // choice.
  if (open_h == open_l) return -1;
  if (open_own != open_h && step_ok(unit, h, 0)) return h;
  if (open_own != open_l && step_ok(unit, l, 0)) return l;
  return -1;
}

horizontal_t<int> placement_offset(int i, int dir) {
  if (static_cast<unsigned>(dir) > 8u) return {unset, unset};
  if (i == 0) return {0, 0};
  static constexpr horizontal_t<int> straight[9] = {{0, 0},  {0, 1},  {-1, 0}, {1, 0},  {0, -1},
                                                    {-1, 1}, {1, -1}, {1, 1},  {-1, -1}};
  static constexpr horizontal_t<int> diagonal[9] = {{0, 0},  {-1, 1}, {-1, -1}, {1, -1}, {1, 1},
                                                    {-1, 0}, {1, 0},  {0, 1},   {0, -1}};
  // The tables and rings are written for facings 4 and 5, where the turn count is zero. Facing 0
  // gives b = 4 and two quarter turns, so i = 1 goes from (0, 1) to (0, -1). Facing 8 ends the
  // same, since 12 % 8 is 4.
  const int b = dir + 4;
  const bool is_straight = (b & 1) == 0;
  horizontal_t<int> p{unset, unset};
  if (i > 0 && i < 9) {
    p = is_straight ? straight[i] : diagonal[i];
  } else if (i >= 9) {
    int c = static_cast<int>(std::sqrt(static_cast<double>(i)));
    while ((c + 1) * (c + 1) <= i) ++c;  // guard the floating root
    while (c * c > i) --c;
    // The ring at distance r starts at the square of 2r - 1, which is odd. For i = 16 the root 4
    // drops to 3, so j = 7, d = 4 and r = 2: the eighth cell of the ring holding 9 to 24.
    if ((c & 1) == 0) --c;
    int j = i - c * c;
    const int d = c + 1;
    const int r = d / 2;
    if (is_straight) {
      // The ring starts at the middle of the front side, each branch covers one side, and the last
      // returns to the front. For i = 16, j goes from 7 to 3 to -1, which gives (-1, -2) before
      // the turn.
      if (j <= r) {
        p = {-j, r};
      } else if ((j -= d) <= r) {
        p = {-r, -j};
      } else if ((j -= d) <= r) {
        p = {j, -r};
      } else if ((j -= d) <= r) {
        p = {r, j};
      } else if ((j -= d) <= r) {
        p = {-j, r};
      }
    } else {
      if (j <= d) {
        p = {-r, r - j};
      } else if ((j -= d) <= d) {
        p = {j - r, -r};
      } else if ((j -= d) <= d) {
        p = {r, j - r};
      } else if ((j -= d) <= d) {
        p = {r - j, r};
      }
    }
  }
  // A negative i leaves the unset pair, which must come back unturned because negating the
  // smallest int overflows.
  if (p.x == unset || (p.x == 0 && p.y == 0)) return p;
  return turned(p, (b % 8) / 2);
}

bool object_rule_ok(system_t& system, const stratum::cell_rect_t& area, const lower_predicate_t& test) {
  if (!area_is_floor(floor_of(system), area)) return false;
  if (test ? system.lowers.any_match(area, test) : system.lowers.any_in(area)) return false;
  return !unit_overlaps(system, nullptr, area, any_unit);
}

bool can_place_at(const placement_t& placement, system_t& system, horizontal_t<int> cell) {
  const stratum::cell_rect_t area{cell.x, cell.y, cell.x + placement.size, cell.y + placement.size};
  const stratum::stratum_t& floor = floor_of(system);
  // Kind 1 needs floor free of units, and kinds 3 to 11 also need it free of floor objects; other
  // kinds ask for floor alone.
  if (placement.kind == 1) {
    if (!area_is_floor(floor, area) || unit_overlaps(system, nullptr, area, any_unit)) return false;
  } else if (placement.kind >= 3 && placement.kind <= 11) {
    if (!object_rule_ok(system, area, nullptr)) return false;
  } else if (!area_is_floor(floor, area)) {
    return false;
  }
  if (!placement.restrict) return true;
  const int room = room_index_of(floor, cell);
  // With restrict set, a cell outside the rooms must have no room cell among its eight neighbours,
  // which rules out corridor ends.
  if (room == -1) {
    const int rooms = room_count_of(floor);
    for (int d = 0; d < 8; ++d) {
      const int stored = cell_at(floor, offset(cell, stratum::dir_offset(d))).room;
      if (stored > 0 && stored < rooms + 1) return false;
    }
    return true;
  }
  for (const stratum::grid_no n : floor.room_cells(room)) {
    const horizontal_t<int> p = stratum::from_grid_no(n);
    if (std::abs(p.x - cell.x) + std::abs(p.y - cell.y) <= 1) return false;
  }
  return true;
}

free_cell_t free_cell_near(horizontal_t<int> centre, int dir, const placement_t& placement, bool skip_centre,
                           const horizontal_t<int>* target) {
  system_t& system = *placement.system;
  int i = skip_centre ? 1 : 0;
  const auto candidate = [&](int n) { return offset(centre, placement_offset(n, dir)); };
  if (target != nullptr) {
    bool found = false;
    horizontal_t<int> best{};
    long long best_distance = 0;
    // With a target, the centre (unless skipped) and its eight neighbours compete by squared
    // distance to it, and the strict compare keeps the earlier one on a tie. If none fits, i
    // stands at 9 and the plain search goes on from there.
    for (; i <= 8; ++i) {
      const horizontal_t<int> c = candidate(i);
      if (!can_place_at(placement, system, c)) continue;
      const long long dx = c.x - target->x;
      const long long dy = c.y - target->y;
      const long long distance = dx * dx + dy * dy;
      if (!found || distance < best_distance) {
        found = true;
        best = c;
        best_distance = distance;
      }
    }
    if (found) return {best, true};
  }
  // Offsets 0 to 168 cover the centre and six full rings; 199 ends the search partway through the
  // seventh.
  for (; i <= 199; ++i) {
    const horizontal_t<int> c = candidate(i);
    if (can_place_at(placement, system, c)) return {c, true};
  }
  return {centre, false};
}

free_cell_t placement_for_unit(horizontal_t<int> centre, int dir, unit::unit_t& unit, bool restrict, bool skip_centre) {
  const data::unit_record_t record = unit.record();
  const placement_t placement{restrict, record ? record.kind() : 0, unit.size, unit.base_record_id(), unit.owner()};
  return free_cell_near(centre, dir, placement, skip_centre, nullptr);
}

std::uint32_t random_between(std::uint32_t a, std::uint32_t b) {
  if (a == b) return a;
  // The bounds compare as unsigned, so a negative one counts as huge: -1 and 2 draw between 2 and
  // 4294967295.
  const std::uint32_t low = a < b ? a : b;
  const std::uint32_t high = a < b ? b : a;
  return Xorshift::uniform_inclusive([] { return Xorshift::shared_next(); }, low, high);
}

}  // namespace sorvane::battle::logic
