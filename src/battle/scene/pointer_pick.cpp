/*
 * Turns the mouse position into a floor cell and a direction from the player. The update runs in
 * stages: screen position, ground point, grid position, rounded cell, then the values relative to
 * the player. A missed ground point travels through these stages as NaN and ends as the unset
 * cell.
 */
#include "battle/scene/pointer_pick.h"

#include <cmath>
#include <numbers>

#include "app/shell/screen_geometry.h"
#include "battle/unit/unit.h"
#include "core/scene/has_3d.h"
#include "stratum/grid.h"

namespace sorvane::battle {
namespace {

constexpr float quarter_turn = std::numbers::pi_v<float> / 2.0f;
constexpr float int_limit = 2147483520.0f;  // the largest float below 2^31

bool is_unset(horizontal_t<int> cell) { return cell.x == pointer_pick_t::unset || cell.y == pointer_pick_t::unset; }

// Grid y grows southward, so (0,-1) gives 0, (1,0) a quarter turn and (0,1) a half turn. The
// result is not wrapped: (-1,-1) gives minus an eighth of a turn.
float angle_of(horizontal_t<float> v) { return std::atan2(v.y, v.x) + quarter_turn; }

}  // namespace

std::int32_t round_half_even(float v) {
  // The negated test also catches NaN, which fails every ordered comparison. Casting such values
  // to an integer would be undefined.
  if (!(std::fabs(v) <= int_limit)) return pointer_pick_t::unset;
  // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
  return static_cast<std::int32_t>(std::nearbyint(v));
}

void pointer_pick_t::update(const input::input_t::cursor_t& cursor, const core::has_3d_t& layer,
                            const unit::unit_t* player) {
  on_screen = cursor.inside;
  // The virtual screen lies in the game's rectangle of the client area.
  double virtual_x = 0.0;
  double virtual_y = 0.0;
  inside = on_screen || ClientToVirtual(cursor.x, cursor.y, &virtual_x, &virtual_y);
  screen[0] = static_cast<float>(cursor.x);
  screen[1] = static_cast<float>(cursor.y);

  const D3DXVECTOR3 ground = layer.pick_ground(POINT{cursor.x, cursor.y});
  world[0] = ground.x;
  world[1] = ground.y;
  world[2] = ground.z;
  grid =
      std::isnan(ground.x) || std::isnan(ground.z) ? horizontal_t<float>{none, none} : stratum::world_to_grid(ground);
  cell = {round_half_even(grid.x), round_half_even(grid.y)};
  // One unusable axis voids the whole cell, so later code never meets a half-set one.
  if (is_unset(cell)) cell = {unset, unset};

  // The ground, grid and cell are already set here, so they stay usable without a player.
  if (player == nullptr) {
    player_centre = {0.0f, 0.0f};
    offset = {0.0f, 0.0f};
    cell_offset = {0, 0};
    angle = 0.0f;
    direction = -1;
    return;
  }
  player_centre = stratum::center_of(player->area());
  offset = {grid.x - player_centre.x, grid.y - player_centre.y};
  cell_offset = {round_half_even(offset.x), round_half_even(offset.y)};
  // The player's z is the grid's y.
  if (cell.x == player->x && cell.y == player->z) {
    // Over the player's own cell the exact offset decides; dead centre gives no direction.
    const bool centred = offset.x == 0.0f && offset.y == 0.0f;
    angle = centred ? none : angle_of(offset);
    direction = centred ? -1 : stratum::dir_from_angle(angle);
    return;
  }
  // Whole cells are compared here, so where the pointer lies inside its cell does not sway the
  // direction. With the player at (5,5), grid position (7.4,4.6) rounds to cell (7,5), and the
  // step (2,0) points due east.
  const horizontal_t<float> step{cell.x == unset ? none : static_cast<float>(cell.x) - static_cast<float>(player->x),
                                 cell.y == unset ? none : static_cast<float>(cell.y) - static_cast<float>(player->z)};
  angle = step.x == 0.0f && step.y == 0.0f ? none : angle_of(step);
  direction = stratum::dir_from_vector(step);
}

bool pointer_pick_t::screen_differs(const float (&other)[2]) const {
  // NaN never compares equal, so an unset position always differs.
  return !(screen[0] == other[0] && screen[1] == other[1]);
}

}  // namespace sorvane::battle
