// The battle scene's process-wide flag that a player command's orders are running: set by every turn
// handler, consumed by the scene's idle routine (a game-data snapshot, a zero-time advance, the
// actors' marks cleared) and by the in-dungeon item use that takes its own snapshot.
#pragma once

#include <cstdint>

namespace sorvane::battle {

std::uint8_t& state_dirty();
// The resume snapshot of the game data, taken when saving is allowed or the battle process exists,
// and the scenario's ready-to-advance flag refreshed after it.
void take_resume_snapshot();
// The snapshot before the camp's save screen: with saving allowed and a battle, the save point is
// built afresh at the script and label it held when the battle was made, so a save loads back there
// with the script state of now; with only one of the two, the resume snapshot; with neither,
// nothing. False when the save point could not be built afresh because no load could enter where
// it would name (the save files have told the player): there is nothing to save then.
bool take_save_command_snapshot();

}  // namespace sorvane::battle
