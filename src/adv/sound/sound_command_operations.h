// The script functions of music, scenario sounds and movies.
#pragma once

// Fills their operation slots in the script function set.
void FillSoundCommandOperations();
