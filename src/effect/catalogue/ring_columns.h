// Ring columns: a column of light of ten flat rings stacked above a point, each a little later and
// higher than the one below and turning slowly, with sparkles rising through it. Ids 234 (one column,
// a sparkle a step), 235, 247 and 262 (two a step), and 236, 263 and 377 (a crown of five thin columns
// round a wide one, three a step). None of them is kept by a requester.
#pragma once

#include "platform/d3dx9_math.h"

// The ten rings of one column of the texture, each w by w, from the point up to 0.9 of the height:
// ring i shows 0.06 i s after the call and lives 1.4 s, depth-tested.
void SpawnRingColumn(const D3DXVECTOR3& position, const char* texture, float size, float height);
// One sparkle rising through a column from a fifth of its height, from a disc of radius up to 1.2
// spreads, growing to a thin upright streak w by 4 w; it starts `delay` seconds late.
void SpawnRisingSparkle(const D3DXVECTOR3& position, float spread, float height, float width, double delay);
