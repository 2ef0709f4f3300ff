// The chase step: with the target in sight, the steps around the unit ranked by how near they bring
// it and by how many other units could strike it there; out of sight, the next corridor cell of the
// route through the room graph or of the corridor joining the two, and last a plain step toward it.
#include <algorithm>
#include <iterator>
#include <limits>
#include <span>
#include <vector>

#include "battle/ai/ai_candidates.h"
#include "battle/ai/ai_movement.h"
#include "battle/logic/area_distances.h"
#include "battle/logic/orderings.h"
#include "battle/logic/placement.h"
#include "battle/logic/range_cells.h"
#include "battle/logic/range_table.h"
#include "battle/logic/reach.h"
#include "battle/logic/records.h"
#include "battle/system/party_queries.h"
#include "battle/system/system.h"
#include "battle/unit/unit.h"
#include "stratum/grid.h"
#include "stratum/stratum.h"

namespace sorvane::battle::logic {

namespace {

constexpr int all_directions[] = {0, 1, 2, 3, 4, 5, 6, 7};
constexpr int orthogonal_directions[] = {0, 2, 4, 6};

// A candidate of the direct chase: {threat count, Manhattan distance, main distance, cell, direction}.
using chase_t = path_candidate_t;

int stand_rule(const unit::unit_t& unit) { return (unit.type & 0x01u) != 0 ? 1 : 0; }

// A unit in the blocked area that the override skill would strike from where the unit stands.
bool attack_blocked_by(unit::unit_t& unit, const data::skill_record_t& skill, const stratum::cell_rect_t& blocked,
                       int direction) {
  return unit.owner()->any_unit([&](unit::unit_t& other) {
    return &other != &unit && areas_overlap(other.area(), blocked) && can_hit_with_skill(unit, other, skill, direction);
  });
}

// Marks the candidates whose threat count can decide their place in the ranking: those that share
// every key ranked before it with another candidate (the distance for a party unit, the distance and
// the plain step count for others). The others' counts change no order, so they are not counted.
std::vector<char> mark_tied(const std::vector<chase_t>& candidates, bool party_unit) {
  std::vector<char> tied(candidates.size(), 0);
  for (std::size_t i = 0; i < candidates.size(); ++i)
    for (std::size_t j = i + 1; j < candidates.size(); ++j) {
      const chase_t& a = candidates[i];
      const chase_t& b = candidates[j];
      if (a.chebyshev == b.chebyshev && (party_unit || a.manhattan == b.manhattan)) tied[i] = tied[j] = 1;
    }
  return tied;
}

// Adds to each tied candidate the number of other units that could strike the unit standing there.
// What an other unit reaches depends on its own place and the floor alone, so its cells are found once
// and each candidate's area is asked about without setting the unit down there. No unit strikes
// farther from its first cell than the largest reach of the range table, so only the units the grid
// finds that near the candidates are asked, each once, as the grid meets them: the counts are sums,
// which no order of asking changes, so the units are neither gathered nor sorted.
void count_threats(unit::unit_t& unit, std::vector<chase_t>& candidates, const std::vector<char>& tied) {
  system_t& battle = *unit.owner();
  const int size = unit.size;
  const std::int64_t reach = largest_range_reach();
  std::int64_t x0 = std::numeric_limits<std::int64_t>::max();
  std::int64_t y0 = std::numeric_limits<std::int64_t>::max();
  std::int64_t x1 = std::numeric_limits<std::int64_t>::min();
  std::int64_t y1 = std::numeric_limits<std::int64_t>::min();
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (tied[i] == 0) continue;
    const chase_t& c = candidates[i];
    x0 = std::min<std::int64_t>(x0, c.x);
    y0 = std::min<std::int64_t>(y0, c.y);
    x1 = std::max<std::int64_t>(x1, static_cast<std::int64_t>(c.x) + size);
    y1 = std::max<std::int64_t>(y1, static_cast<std::int64_t>(c.y) + size);
  }
  const auto bound = [](std::int64_t v) {
    return static_cast<int>(
        std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  };
  const stratum::cell_rect_t near{bound(x0 - reach), bound(y0 - reach), bound(x1 + reach), bound(y1 + reach)};
  battle.erase_dead_entries();
  std::vector<const unit::unit_t*> large;  // the units of more than one cell met already
  const target_candidate_t target(unit);
  battle.units.grid().any_in(near, [&](unit::unit_t& other) {
    if (&other == &unit) return false;
    if (other.size > 1) {
      if (std::find(large.begin(), large.end(), &other) != large.end()) return false;
      large.push_back(&other);
    }
    // The cheaper answers first: most units strike with no override skill or not at this side.
    const data::skill_record_t skill = other.attack_override().record;
    if (!skill || !target.by(other, skill_side_filter(skill)) || other.record_flag_2()) return false;
    const bool line_check = skill_line_check(skill);
    const cell_list_t cells = attack_cells_all(other);
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      chase_t& c = candidates[i];
      if (tied[i] != 0 && in_reach(other, {c.x, c.y, c.x + size, c.y + size}, line_check, cells)) ++c.threats;
    }
    return false;
  });
}

// The direct chase: the ranked steps around the unit handed to try_steps.
int direct_chase(act::order_list& orders, unit::unit_t& unit, int mode, bool must_move, bool no_path, int room,
                 const stratum::cell_rect_t& target, bool& reached) {
  const bool in_room = room != -1;
  const auto main_distance = [&](const stratum::cell_rect_t& from) {
    return in_room ? area_distance(from, target) : area_distance_manhattan(from, target);
  };
  const auto candidate = [&](const stratum::cell_rect_t& from, int direction) {
    return chase_t{0, area_distance_manhattan(from, target), main_distance(from), from.x0, from.y0, direction};
  };
  std::vector<chase_t> candidates;
  if (!must_move) candidates.push_back(candidate(unit.area(), -1));
  const std::size_t first_step = candidates.size();

  const data::skill_record_t override_skill = unit.attack_override().record;
  const bool attack_test = !in_room && must_move && no_path && override_skill;
  bool attack_found = false;
  for (const int d : in_room ? std::span<const int>(all_directions) : std::span<const int>(orthogonal_directions)) {
    const stratum::cell_rect_t moved = translated(unit.area(), stratum::dir_offset(d));
    if (can_stand(unit, stand_rule(unit), moved)) {
      candidates.push_back(candidate(moved, d));
    } else if (attack_test && area_is_floor(floor_of(*unit.owner()), moved) &&
               attack_blocked_by(unit, override_skill, moved, d)) {
      attack_found = true;
    }
  }
  if (attack_found) {
    // The unit can strike from here: it must not step away from the target.
    const int present = main_distance(unit.area());
    candidates.erase(std::remove_if(candidates.begin() + static_cast<std::ptrdiff_t>(first_step), candidates.end(),
                                    [present](const chase_t& c) { return c.chebyshev >= present; }),
                     candidates.end());
    reached = true;
  }

  const bool party_unit = (unit.type & 0xFFu) != 0;
  const std::vector<char> tied = mark_tied(candidates, party_unit);
  if (std::find(tied.begin(), tied.end(), 1) != tied.end()) count_threats(unit, candidates, tied);
  ai_shuffle(candidates.begin() + static_cast<std::ptrdiff_t>(first_step), candidates.end(), ai_of(unit).streams[0]);
  // A party unit ranks by the distance, then the threats; any other unit by the distance, then the
  // plain step count, then the threats.
  if (party_unit) {
    sort_path_candidates(candidates);
  } else {
    std::stable_sort(candidates.begin(), candidates.end(), [](const chase_t& a, const chase_t& b) {
      if (a.chebyshev != b.chebyshev) return a.chebyshev < b.chebyshev;
      if (a.manhattan != b.manhattan) return a.manhattan < b.manhattan;
      return a.threats < b.threats;
    });
  }
  ai_of(unit).goal_cell = -1;
  step_list_t steps;
  for (const chase_t& c : candidates) steps.push_back(make_step({unit.x, unit.z}, c.dir));
  return try_steps(orders, unit, mode, steps, mode_slack(mode));
}

// The first corridor cell of the route through the room graph, -1 for none.
stratum::grid_no route_exit(system_t& battle, stratum::grid_no own, stratum::grid_no goal) {
  const stratum::stratum_t& floor = floor_of(battle);
  const stratum::route_t route = floor.find_route(own, goal, flagged_unit_cells(battle));
  for (const stratum::grid_no cell : route.cells)
    if (cell != own && floor.room_of_cell(cell) == -1) return cell;
  return -1;
}

// The next cell along the corridor joining the two cells, -1 for none.
stratum::grid_no corridor_next(const system_t& battle, stratum::grid_no own, stratum::grid_no goal) {
  const stratum::corridor_span_t span = floor_of(battle).corridor_between(own, goal);
  if (!span.found || span.cells.empty()) return -1;
  if (!span.reversed) return span.cells.front();
  const stratum::grid_no last = span.cells.back();
  if (last != own && last != goal) return last;
  return span.cells.size() >= 2 ? span.cells[span.cells.size() - 2] : -1;
}

}  // namespace

int chase_step(act::order_list& orders, unit::unit_t& unit, int mode, bool must_move, bool no_path, bool direct,
               int room, const stratum::cell_rect_t& target, bool& reached) {
  reached = false;
  if (direct) {
    const int result = direct_chase(orders, unit, mode, must_move, no_path, room, target, reached);
    if (result != 0) return result;
  }
  system_t& battle = *unit.owner();
  const stratum::grid_no own = stratum::to_grid_no({unit.x, unit.z});
  const stratum::grid_no goal = stratum::to_grid_no({target.x0, target.y0});
  if (room != -1 && goal != -1 && floor_of(battle).room_of_cell(goal) != room) {
    const stratum::grid_no exit = route_exit(battle, own, goal);
    if (exit != -1 && exit != own) {
      const int result =
          step_toward_area(orders, unit, mode, must_move, false, one_cell_area(stratum::from_grid_no(exit)));
      if (result != 0) return result;
    }
  }
  const stratum::grid_no next = own == -1 || goal == -1 ? -1 : corridor_next(battle, own, goal);
  if (next != -1) {
    const int result =
        step_toward_area(orders, unit, mode, must_move, false, one_cell_area(stratum::from_grid_no(next)));
    if (result != 0) return result;
  }
  if (no_path) return 0;
  return step_toward_area(orders, unit, mode, must_move, false, target);
}

}  // namespace sorvane::battle::logic
