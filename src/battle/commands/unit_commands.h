// The battle commands that place and read units through the scripts' cells: scripts address cells
// without the floor's two-cell margin, and 0x80000000 stands for an unset coordinate both ways.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace sorvane::battle {

class system_t;

inline constexpr std::int32_t unset_script_cell = static_cast<std::int32_t>(0x80000000u);
// Script cell to grid cell and back; the unset value passes through.
std::int32_t from_script_cell(std::int32_t v);
std::int32_t to_script_cell(std::int32_t v);

// Places the party with the current player (the first existing player when the current one is
// gone) at the script cell facing dir; true when a player was placed.
bool set_player(std::int32_t x, std::int32_t z, std::int32_t dir);
// The player's script cell, or unset; its facing, or -1.
std::int32_t player_x();
std::int32_t player_z();
std::int32_t player_dir();
// A unit (record kind 1) or floor object (kinds 3 and above) at or near the script cell.
bool add_any_unit(std::int32_t id, std::int32_t x, std::int32_t z, std::int32_t dir, std::int32_t value5,
                  std::int32_t value6);
// The text of the key or button bound to an action; none outside the key table and the guide.
std::optional<std::string> input_key_text(std::int32_t action, std::int32_t device, bool flag, bool extra);

}  // namespace sorvane::battle
