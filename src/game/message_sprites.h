// Puts the sprite-animation player behind the scenario's message sprites (the enter cursor, the
// window frame): installs the factory that makes them from sprite files.
#pragma once

void InstallMessageSprites();
