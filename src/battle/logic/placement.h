// Where things may stand and go on the battle floor: whether a rectangle is floor, whether a unit
// may stand on it or step into it, which way a blocked step slides, whether a new object fits on a
// cell, and the search for a free cell near a wanted one.
#pragma once

#include <cstdint>

#include "battle/unit/lower_index.h"
#include "stratum/grid.h"
#include "stratum/stratum.h"

namespace sorvane::battle {
class system_t;
}
namespace sorvane::battle::unit {
class unit_t;
}

namespace sorvane::battle::logic {

// What is being placed: the rule (1 unit, 3..11 object, else floor), footprint, record and battle.
struct placement_t {
  bool restrict = false;
  std::int32_t kind = 0;
  std::int32_t size = 1;
  std::int32_t record_id = 0;
  system_t* system = nullptr;
};

// The cell found by free_cell_near and whether one was found.
struct free_cell_t {
  horizontal_t<int> cell;
  bool found = false;
};

// The battle's floor (a floor without cells when it has none).
const stratum::stratum_t& floor_of(const system_t& system);

// Floor facts of one cell (positions outside the grid read as rock of no room).
bool cell_walkable(const stratum::stratum_t& floor, horizontal_t<int> cell);
bool cell_is_wall(const stratum::stratum_t& floor, horizontal_t<int> cell);
// The stored room number minus one when that lies below the floor's room count, else -1.
int room_index_of(const stratum::stratum_t& floor, horizontal_t<int> cell);

bool area_is_floor(const stratum::stratum_t& floor, const stratum::cell_rect_t& area);
// A corridor cell: not a wall and in no room.
bool cell_is_open(const stratum::stratum_t& floor, horizontal_t<int> cell);
bool is_adjacent(const stratum::cell_rect_t& a, const stratum::cell_rect_t& b);
bool cell_in_area(const stratum::cell_rect_t& area, horizontal_t<int> cell);
bool areas_overlap(const stratum::cell_rect_t& a, const stratum::cell_rect_t& b);
// The area moved by the step (x to both column edges, y to both row edges); the cell moved by the
// delta.
stratum::cell_rect_t translated(const stratum::cell_rect_t& area, horizontal_t<int> step);
horizontal_t<int> offset(horizontal_t<int> cell, horizontal_t<int> delta);
// The unit holds a hug or its weak hug link is alive.
bool in_hug(const unit::unit_t& unit);

bool can_stand(const unit::unit_t& unit, int rule, const stratum::cell_rect_t& area);
bool can_stand_at(const unit::unit_t& unit, int rule, horizontal_t<int> cell);
// One step in dir: mode 3 asks only for floor and no other unit; a diagonal never cuts a wall corner.
bool step_ok(const unit::unit_t& unit, int dir, int mode);
// The step a movement order really takes, or -1; heading in radians, north 0, clockwise.
int resolve_move_dir(const unit::unit_t& unit, int dir, float heading);

// The i-th offset of the search order around a cell for a facing (unset for a facing outside 0..8).
horizontal_t<int> placement_offset(int i, int dir);

// Floor, no unit, and no floor object at all (no test) or none passing the test.
bool object_rule_ok(system_t& system, const stratum::cell_rect_t& area, const lower_predicate_t& test);
bool can_place_at(const placement_t& placement, system_t& system, horizontal_t<int> cell);
free_cell_t free_cell_near(horizontal_t<int> centre, int dir, const placement_t& placement, bool skip_centre,
                           const horizontal_t<int>* target);
free_cell_t placement_for_unit(horizontal_t<int> centre, int dir, unit::unit_t& unit, bool restrict, bool skip_centre);

// A uniform integer between a and b inclusive (either order, compared unsigned) from the shared
// engine; equal bounds draw nothing.
std::uint32_t random_between(std::uint32_t a, std::uint32_t b);

}  // namespace sorvane::battle::logic
