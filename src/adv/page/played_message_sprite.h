// Puts the sprite-animation player behind the scenario's message sprites (the enter cursor, the
// window frame, the backlog's voice mark): the factory that makes them from sprite files.
#pragma once

// Installs the factory (the scenario's start does, before its first script) and takes it away.
void StartMessageSprites();
void StopMessageSprites();
