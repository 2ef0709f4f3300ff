// The commands with which scripts prepare and wind down a dungeon run: the player side's status,
// the belongings after a run and the seed words of a new run.
#pragma once

namespace sorvane::data::lua {

// Keeps the best experience, deletes the status and empties the active valets. full: level 1 and
// no experience; otherwise the experience goes back to the best recorded one. Always true.
bool reset_status(bool full);
// Identifies every belonging, frees stuck equipment, takes equipment off wearers who no longer
// exist, and forgets the run's item-kind knowledge. Always true.
bool reset_item();
// New seed words (integer variables 8 to 11) from this command's own generator, and no dungeon
// records, so that the next request builds them from the new words. Always true.
bool reset_game_data();

}  // namespace sorvane::data::lua
