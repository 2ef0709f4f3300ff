// How a unit takes one step and how the AI chooses it. step_unit is the one routine that moves any
// unit by a cell (the player's steps included): it applies confusion (passive 26) and veering
// (passive 43) on the dungeon record's move streams, moves the unit's area, lets the player's step
// stop where something comes into view, and appends the move order. The step choosers around it
// (toward a cell or area, away from a target or from points, along the unit's own track, inside a
// room and the chase step) build an ordered list of steps and hand it to try_steps, which takes the
// first allowed one. Every shuffle and draw of the choosers comes from the unit's AI stream 0.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "battle/act/toppable.h"
#include "battle/unit/lower_index.h"
#include "stratum/grid.h"

namespace sorvane::battle::unit {
class unit_t;
}

namespace sorvane::battle::logic {

// One step of a list: the direction (-1 = stay where you are) and the cell it leads to with its cell
// index (-1 outside the grid).
struct step_entry_t {
  int direction = -1;
  int x = 0;
  int y = 0;
  stratum::grid_no cell = -1;
};
step_entry_t make_step(horizontal_t<int> cell, int direction);
// The area of the one cell.
stratum::cell_rect_t one_cell_area(horizontal_t<int> cell);
using step_list_t = std::vector<step_entry_t>;

// The kinds of step_unit: 0 a plain step, 1 a step that always veers under passive 43 (and is shown
// as a fast one), 2 a step that never veers.
// Always true: the unit moved, or lost its step to confusion. A direction outside 0..7 moves by
// (0, 0) and keeps the facing.
bool step_unit(act::order_list& orders, unit::unit_t& unit, int kind, int direction, bool no_veer);

// 1 a step was taken, -1 a stay entry came first, 0 no step was allowed.
int try_steps(act::order_list& orders, unit::unit_t& unit, int mode, const step_list_t& steps, int slack);
// The slack the placement test allows a step of a request mode: 3 for mode 2, else 0.
int mode_slack(int mode);
bool try_steps_checked(act::order_list& orders, unit::unit_t& unit, int mode, const step_list_t& steps);

// The eight steps around the unit's cell in the order of a stream-0 shuffle.
step_list_t shuffled_neighbours(unit::unit_t& unit);

int step_toward_area(act::order_list& orders, unit::unit_t& unit, int mode, bool must_move, bool avoid_marked,
                     const stratum::cell_rect_t& area);
bool step_toward_cell(act::order_list& orders, unit::unit_t& unit, int mode, bool must_move, bool avoid_marked,
                      horizontal_t<int> cell);
bool evade_target(act::order_list& orders, unit::unit_t& unit, int mode, const unit::unit_t& target);
bool move_away_from_points(act::order_list& orders, unit::unit_t& unit, int mode,
                           const std::vector<horizontal_t<float>>& points);
// 0 with an empty history, 1 a step was taken, else -1.
int follow_history(act::order_list& orders, unit::unit_t& unit, int mode);
bool step_in_room(act::order_list& orders, unit::unit_t& unit, int mode, int room);
bool flee_in_room(act::order_list& orders, unit::unit_t& unit, int mode, int room, const unit::unit_t& target);
// The step toward a target area: direct (the unit sees the target) by the candidates around it with
// their threat counts, else along the room graph or the corridor; reached is set when the unit can
// strike from where it stands in a corridor. no_path suppresses the last plain step toward the target.
int chase_step(act::order_list& orders, unit::unit_t& unit, int mode, bool must_move, bool no_path, bool direct,
               int room, const stratum::cell_rect_t& target, bool& reached);

// The floor objects that stop the player's step when they come into view ahead of it.
bool stops_player_step(const unit::lower_t& lower);
// The enemy a player's step last stopped beside, kept across steps (empty at first).
std::weak_ptr<unit::unit_t>& remembered_enemy();
// Keeps a weak handle of the unit in that slot.
void remember_last_step(unit::unit_t& unit);

}  // namespace sorvane::battle::logic
