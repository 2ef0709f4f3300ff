// The scripts' change of the active player: without a battle only the game data's player id
// changes; in a battle the new player unit takes the old one's cell and facing (or the party is
// placed for it when there is no player yet), while the battle is quiet or a camp screen is open.
// The camp screens hear of every change.
#pragma once

#include <cstdint>

namespace sorvane::battle {

// Makes the player id the active player; false for id 0, or when the battle is busy or the new
// player unit cannot be made.
bool set_active_player(std::int32_t id);
// Switches to the player after (before) the current one in the game data's player set, wrapping
// at the ends; the id switched to, or 0 when the set is empty, nothing changes or the switch fails.
std::int32_t next_active_player();
std::int32_t prev_active_player();

}  // namespace sorvane::battle
