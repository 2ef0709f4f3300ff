// Small composite effects of the battle: the explosion flash (ground rings under a fire explosion,
// coloured by its scheme; id 77 and the other catalogues' strikes), a glow under a god-power column
// (67), a popping heart (80), the blue hit spots of 431, 84 and 430 and the rotating hits of 84, 430
// and 432. No class of its own: every factory makes particles and effects of others and returns.
#pragma once

#include <cstdint>

#include "platform/d3dx9_math.h"

// The ground rings' colour of a scheme: 1, 4, 5 and 7 have their own, any other is green (outside 0
// to 7 with a line for the id being dispatched).
std::uint32_t explosion_ring_colour(int scheme);
// Two flat rings and a white flash on the ground under a fire explosion of the scheme and size, all
// `delay` seconds late.
void SpawnExplosionFlash(const D3DXVECTOR3& position, int scheme, float size, double delay);
