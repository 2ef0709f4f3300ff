// Miasma levels: the battle's danger counter turned into levels at the thresholds of the
// configuration (btConfig 49: the number of levels; 50 + 2k: the threshold of level k). Passing a
// threshold logs the level's warning and switches the Interface's miasma overlay; after the last
// level the floor counts as fully covered (danger_flag). Floors of maze kind 2 have no miasma.
#pragma once

namespace sorvane::battle {

class system_t;

// Run by the battle scene whenever danger_shown differs from danger, and once silently (restore)
// at the end of a battle load, which shows every level already passed without a line.
void check_miasma(system_t& battle, bool restore);

}  // namespace sorvane::battle
