// The caches beneath the game data model that its reset drops, so that a new game or a load reads
// their files again: the floors' btField and btRoom tables (through their tables' reset hooks) and
// the decoded sound cues (with the cache the btVoice table goes).
#pragma once

namespace sorvane::battle {

// Joins them to the reset; installing again changes nothing.
void install_game_data_resets();

}  // namespace sorvane::battle
