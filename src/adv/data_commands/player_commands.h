// The script commands of the player characters (the set of existing players, the active one, the
// player's level and experience), the shortcut slots and the reset of the active valets.
#pragma once

#include <cstdint>

namespace sorvane::data::lua {

bool is_exist_player(std::int32_t id);
// False for id 0; otherwise the id joins (leaves) the set of existing players.
bool enter_player(std::int32_t id);
bool leave_player(std::int32_t id);
// Integer variable 0.
std::int32_t get_active_player();
// False while no status exists; otherwise whether the status HP (negative counted as 0) is at least 1.
bool is_player_alive();

std::int32_t get_player_level();
std::int32_t get_player_best_level();
std::int32_t get_player_exp();
// The level-change code (2 new best level, 1 rose, -1 fell, 0 unchanged), within the player's limit.
int set_player_level(std::int32_t level);
int set_player_exp(std::int32_t exp);

// Slots 0 to 9; id 0 empties the slot. An object id (top byte 2 to 8) needs a btUnit record; other
// ids are taken when below 0x1000000 or of the classes 0x10 and 0x12. False for anything else.
bool set_shortcut(std::int32_t slot, std::int32_t id);

// Empties the active valets; a current-valet slot blocked with the no-valet marker is cleared.
void reset_active_valets();

}  // namespace sorvane::data::lua
