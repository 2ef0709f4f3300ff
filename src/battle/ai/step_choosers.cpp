// The AI's step choosers: ordered step lists toward an area, away from points, along the unit's
// track and inside a room, each handed to try_steps. Ties are broken by a shuffle on AI stream 0.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <iterator>
#include <span>

#include "battle/ai/ai_candidates.h"
#include "battle/ai/ai_movement.h"
#include "battle/logic/area_distances.h"
#include "battle/logic/orderings.h"
#include "battle/logic/placement.h"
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

stream64_t& stream0(unit::unit_t& unit) { return ai_of(unit).streams[0]; }

bool in_a_room(const unit::unit_t& unit) { return room_index_of(floor_of(*unit.owner()), {unit.x, unit.z}) != -1; }

float centre_distance(const stratum::cell_rect_t& a, const stratum::cell_rect_t& b) {
  const horizontal_t<float> p = stratum::center_of(a);
  const horizontal_t<float> q = stratum::center_of(b);
  return std::hypot(p.x - q.x, p.y - q.y);
}

}  // namespace

step_entry_t make_step(horizontal_t<int> cell, int direction) {
  const horizontal_t<int> to = offset(cell, stratum::dir_offset(direction));
  return {direction, to.x, to.y, stratum::to_grid_no(to)};
}

stratum::cell_rect_t one_cell_area(horizontal_t<int> cell) { return {cell.x, cell.y, cell.x + 1, cell.y + 1}; }

int mode_slack(int mode) { return mode == 2 ? 3 : 0; }

// Returns 1 after a step, -1 when the stay entry (direction -1) comes up first, and 0 when the
// list runs out. The order of the list is the whole preference: entries behind a stay entry are
// never tried.
int try_steps(act::order_list& orders, unit::unit_t& unit, int mode, const step_list_t& steps, int slack) {
  for (const step_entry_t& step : steps) {
    if (step.direction == -1) return -1;
    if (step_ok(unit, step.direction, slack)) {
      step_unit(orders, unit, mode, step.direction, false);
      return 1;
    }
  }
  return 0;
}

// Staying counts as success here, since -1 is not 0. A caller that has to tell a step from staying
// needs try_steps itself.
bool try_steps_checked(act::order_list& orders, unit::unit_t& unit, int mode, const step_list_t& steps) {
  return try_steps(orders, unit, mode, steps, mode_slack(mode)) != 0;
}

step_list_t shuffled_neighbours(unit::unit_t& unit) {
  step_list_t steps;
  for (const int d : all_directions) steps.push_back(make_step({unit.x, unit.z}, d));
  ai_shuffle(steps, stream0(unit));
  return steps;
}

// Measures the unit's area after each possible step against the goal area and tries the results in
// sorted order. Outside a room only the four orthogonal directions are offered, and the Manhattan
// distance fills both distance fields. The result is that of try_steps, so without must_move it
// can be -1.
int step_toward_area(act::order_list& orders, unit::unit_t& unit, int mode, bool must_move, bool avoid_marked,
                     const stratum::cell_rect_t& area) {
  system_t& battle = *unit.owner();
  const bool in_room = in_a_room(unit);
  const auto measure = [&](const stratum::cell_rect_t& from, int marked, int direction) {
    const int manhattan = area_distance_manhattan(from, area);
    return approach_candidate_t{centre_distance(from, area), manhattan, in_room ? area_distance(from, area) : manhattan,
                                marked, direction};
  };
  std::vector<approach_candidate_t> candidates;
  if (!must_move) candidates.push_back(measure(unit.area(), 0, -1));
  const std::size_t first_step = candidates.size();
  const bool test_marks = in_room && avoid_marked && !lower1015_cells(battle).empty();
  for (const int d : in_room ? std::span<const int>(all_directions) : std::span<const int>(orthogonal_directions)) {
    const stratum::cell_rect_t moved = translated(unit.area(), stratum::dir_offset(d));
    candidates.push_back(measure(moved, test_marks && area_has_lower1015(battle, moved) ? 1 : 0, d));
  }
  // The stay entry, if there is one, sits at index 0 and is left out of the shuffle, so only real
  // steps are put in random order before the sort.
  ai_shuffle(candidates.begin() + static_cast<std::ptrdiff_t>(first_step), candidates.end(), stream0(unit));
  sort_approach_candidates(candidates);
  // This drops the remembered goal, which is why step_in_room and flee_in_room write theirs back
  // after the call and not before it.
  ai_of(unit).goal_cell = -1;
  step_list_t steps;
  for (const approach_candidate_t& c : candidates) steps.push_back(make_step({unit.x, unit.z}, c.f4));
  return try_steps(orders, unit, mode, steps, mode_slack(mode));
}

bool step_toward_cell(act::order_list& orders, unit::unit_t& unit, int mode, bool must_move, bool avoid_marked,
                      horizontal_t<int> cell) {
  return step_toward_area(orders, unit, mode, must_move, avoid_marked, one_cell_area(cell)) != 0;
}

bool move_away_from_points(act::order_list& orders, unit::unit_t& unit, int mode,
                           const std::vector<horizontal_t<float>>& points) {
  // Leaving before the shuffle means that an empty list draws nothing from stream 0 and keeps the
  // goal cell.
  if (points.empty()) return false;
  const bool in_room = in_a_room(unit);
  const horizontal_t<float> centre = stratum::center_of(unit.area());
  std::vector<direction_rank_t> away;
  for (const int d : all_directions) {
    const horizontal_t<int> offset = stratum::dir_offset(d);
    const float x = centre.x + static_cast<float>(offset.x);
    const float y = centre.y + static_cast<float>(offset.y);
    float farthest = 0.0f;
    for (const horizontal_t<float>& p : points) {
      const float dx = std::fabs(x - p.x);
      const float dy = std::fabs(y - p.y);
      farthest = std::max(farthest, in_room ? std::max(dx, dy) : dx + dy);
    }
    away.push_back({d, farthest});
  }
  ai_shuffle(away, stream0(unit));
  sort_direction_ranks(away);
  ai_of(unit).goal_cell = -1;
  step_list_t steps;
  for (const direction_rank_t& rank : away) steps.push_back(make_step({unit.x, unit.z}, rank.dir));
  return try_steps(orders, unit, mode, steps, mode_slack(mode)) != 0;
}

bool evade_target(act::order_list& orders, unit::unit_t& unit, int mode, const unit::unit_t& target) {
  // The target's centre is in the list from the start, so the list is never empty, even when every
  // party entry has expired.
  std::vector<horizontal_t<float>> points{stratum::center_of(target.area())};
  for (const auto& [place, member] : unit.owner()->party)
    if (const std::shared_ptr<unit::unit_t> live = member.lock()) points.push_back(stratum::center_of(live->area()));
  return move_away_from_points(orders, unit, mode, points);
}

// Returns 0 only for an empty history, 1 after a step and -1 when no neighbour can be entered, so
// a caller can tell having no trail from being stuck.
int follow_history(act::order_list& orders, unit::unit_t& unit, int mode) {
  const std::deque<std::int32_t>& history = log_of(unit).history;
  if (history.empty()) return 0;
  ai_of(unit).goal_cell = -1;
  // The place of a cell in the history, most recent first; a cell never visited counts as oldest.
  const auto age = [&history](stratum::grid_no cell) {
    // A cell that is not found gives the history's size. With five entries the newest has age 0
    // and an unvisited cell age 5, so the descending sort tries unvisited cells first; several of
    // them tie and keep their shuffled order.
    return std::distance(history.begin(), std::find(history.begin(), history.end(), cell));
  };
  step_list_t steps = shuffled_neighbours(unit);
  std::stable_sort(steps.begin(), steps.end(),
                   [&age](const step_entry_t& a, const step_entry_t& b) { return age(a.cell) > age(b.cell); });
  return try_steps(orders, unit, mode, steps, mode_slack(mode)) == 1 ? 1 : -1;
}

bool step_in_room(act::order_list& orders, unit::unit_t& unit, int mode, int room) {
  const std::vector<stratum::grid_no>& cells = floor_of(*unit.owner()).room_cells(room);
  // The random goal below indexes this list with a draw bounded by its size, so an empty room has
  // to leave here.
  if (cells.empty()) return false;
  ai_t& ai = ai_of(unit);
  stratum::grid_no goal = ai.goal_cell;
  // A goal from another room, or the cleared value -1, is not among these cells and makes the code
  // below choose a new one. A goal that is still valid is kept, so the unit heads for the same
  // cell over several turns.
  if (std::find(cells.begin(), cells.end(), goal) == cells.end()) goal = -1;
  if (goal == -1 && !ai.recent_exits.empty()) {
    // The exit left longest ago, ties to the first in a shuffled order; one not left at all first.
    std::vector<stratum::grid_no> shuffled = cells;
    ai_shuffle(shuffled, ai.streams[0]);
    goal = latest_in_queue(shuffled, ai.recent_exits);
  } else if (goal == -1) {
    // The draw is taken for a single exit too, so that stream 0 moves on alike for every room.
    goal = cells[ai.streams[0].uniform_below(static_cast<std::uint32_t>(cells.size()))];
  }
  // Standing still is allowed here and gives -1, which the function still reports as true.
  const int result = step_toward_area(orders, unit, mode, false, true, one_cell_area(stratum::from_grid_no(goal)));
  ai.goal_cell = goal;
  return result != 0;
}

// Heads for the cell nearest to the unit among those strictly nearer to it than to the target. A
// cell with squared distances 4 to the unit and 9 to the target qualifies, one with 9 and 9 does
// not. Of equally near cells the first in the room's list wins.
bool flee_in_room(act::order_list& orders, unit::unit_t& unit, int mode, int room, const unit::unit_t& target) {
  const horizontal_t<float> own = stratum::center_of(unit.area());
  const horizontal_t<float> other = stratum::center_of(target.area());
  const auto squared = [](horizontal_t<int> cell, horizontal_t<float> p) {
    const float dx = static_cast<float>(cell.x) - p.x;
    const float dy = static_cast<float>(cell.y) - p.y;
    return dx * dx + dy * dy;
  };
  stratum::grid_no best = -1;
  float best_distance = 0.0f;
  for (const stratum::grid_no cell : floor_of(*unit.owner()).room_cells(room)) {
    const horizontal_t<int> p = stratum::from_grid_no(cell);
    const float d = squared(p, own);
    if (d >= squared(p, other)) continue;
    if (best == -1 || d < best_distance) {
      best = cell;
      best_distance = d;
    }
  }
  if (best == -1) return false;
  const int result = step_toward_area(orders, unit, mode, false, false, one_cell_area(stratum::from_grid_no(best)));
  ai_of(unit).goal_cell = best;
  // Unlike in step_in_room, staying put is reported as false, although the goal cell is kept.
  return result == 1;
}

}  // namespace sorvane::battle::logic
