// Charged strikes: energy drawn into a point and released in a burst of flashes, sparks and a light
// streak across it, weak or strong, the streak lying or standing (ids 87, 387, 614); the rapid blue
// charges of 491 and 564; and 456 and 457, which add a diamond of charge glows and a rotating hit. No
// class of its own: every factory makes particles and effects of others and returns.
#pragma once

#include "platform/d3dx9_math.h"

// The shared burst at the position: two white flashes, a concentration, a shine burst, rose flashes
// (two per step when strong), the spark shell (32 sparks, 64 when strong) and light streaks of 7.5 or
// 10 times the scale across the point, lying or standing.
void SpawnConcentrateBurst(const D3DXVECTOR3& position, bool strong, float scale, bool vertical);
