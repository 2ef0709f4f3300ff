// The battle's three lines of the core's debug overlay: where the pointer points (on the screen and
// in the world), the pointer's cell on the grid in floats and in whole cells, and the battle's step
// and turn counters. The scene node supplies them while it lives.
#pragma once

#include <cstdint>
#include <string>

#include "battle/scene/pointer_pick.h"

namespace sorvane::battle {

class system_t;

// Line 1: "On Screen", "on screen" or "OffScreen", the world position and the screen position.
std::string overlay_pointer_line(const pointer_pick_t& pick);
// Line 2: the grid position less the border, the raw one with its cell number, the offset from the
// player and the angle in degrees.
std::string overlay_grid_line(const pointer_pick_t& pick);
// Line 3: the cell less the border, the raw cell with its number on a grid of the given size (-1
// off it), the rounded offset, the direction's name and the battle's counters.
std::string overlay_cell_line(const pointer_pick_t& pick, std::int32_t width, std::int32_t height,
                              std::int32_t player_steps, std::int32_t steps, std::int32_t turns);

// The three lines of the battle as it stands.
std::string overlay_cell_line(const pointer_pick_t& pick, system_t& battle);

}  // namespace sorvane::battle
