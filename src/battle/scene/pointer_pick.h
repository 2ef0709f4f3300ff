// Where the mouse pointer points on the battle's floor: its screen position, the ground point under
// it, the grid position and the cell, and, against the player, the offset, the angle and the
// direction the player would take toward it. The pick is worked out again every sub-step; a
// pointer over no ground (the sky, or a 3D layer that draws nothing) keeps NaN positions and the
// unset cell, and gives no direction.
#pragma once

#include <cstdint>
#include <limits>

#include "core/input.h"
#include "stratum/horizontal.h"

namespace sorvane::core {
class has_3d_t;
}
namespace sorvane::battle::unit {
class unit_t;
}

namespace sorvane::battle {

struct pointer_pick_t {
  static constexpr std::int32_t unset = static_cast<std::int32_t>(0x80000000u);
  static constexpr float none = std::numeric_limits<float>::quiet_NaN();

  float screen[2] = {none, none};        // client pixels, where the camera projects
  float world[3] = {none, none, none};   // on the ground plane
  horizontal_t<float> grid{none, none};  // the grid position with the two-cell border
  horizontal_t<int> cell{unset, unset};  // the grid position rounded half to even
  horizontal_t<float> player_centre{none, none};
  horizontal_t<float> offset{0.0f, 0.0f};   // from the player
  horizontal_t<int> cell_offset{0, 0};      // the offset rounded half to even
  float angle = none;                       // radians clockwise from north
  int direction = -1;                       // from the player toward the pointer, -1 none
  float previous_screen[2] = {none, none};  // where the facing was last read
  bool on_screen = false;                   // the pointer device holds the pointer
  bool inside = false;                      // ... or the pointer lies on the virtual screen

  // Works the pick out again for the pointer device over the 3D layer; without a player the
  // player's fields are reset.
  void update(const input::input_t::cursor_t& cursor, const core::has_3d_t& layer, const unit::unit_t* player);
  // The screen position differs from the given one (an unset one always differs).
  bool screen_differs(const float (&other)[2]) const;
};

// Half to even; NaN and values beyond the int range give the unset value.
std::int32_t round_half_even(float v);

}  // namespace sorvane::battle
