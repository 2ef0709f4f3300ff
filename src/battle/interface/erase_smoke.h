// The smoke in which an erased actor vanishes: two rings of four pairs of white puffs behind the
// actor's base, all starting at once, and the cue "sc113".
#pragma once

#include "platform/d3dx9_math.h"

namespace sorvane::Interface {

// n sets the smoke's size and spread (0: every puff at a ring point with size 0). The random
// draws come from the program-wide stream, in the order r1, r2, f, angle, size per pair.
void erase_smoke(const D3DXVECTOR3& base, int n);

}  // namespace sorvane::Interface
