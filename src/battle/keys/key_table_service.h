// The key table as the battle interface's key texts read it: the names of the bound keys and the
// first direction word. Installed once by the game at start-up.
#pragma once

namespace sorvane::battle {

void install_key_table();
void remove_key_table();

}  // namespace sorvane::battle
