// The effect runtime joined to the game: StartEffects puts the runtime in the slots through which the
// battle, the 3D field, the scenario and the title reach it; StopEffects deletes every effect and
// empties the slots again.
#pragma once

void StartEffects();
void StopEffects();
