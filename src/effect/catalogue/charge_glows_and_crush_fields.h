// Earth spells that break rock out of the ground: charge glows (a flare pinching from a flat line
// into a vertical flash, two rings on the ground and sparks thrown up and falling back) and rocks
// bursting up, laid out on a diamond of cells round the struck point (ids 55, 381, 409, 410, 411, 56
// and 380). The diamond of glows and the plus of glows and rocks are pieces other factories use. No
// class of its own: every factory makes particles and effects of others and returns.
#pragma once

#include <vector>

#include "platform/d3dx9_math.h"

class CEffect;

// The cells (j along x, i along z) of a diamond of radius r, i outer from -r to r, j inner: calls
// `cell`(j, i, |i| + |j|) for each.
template <class Cell>
void for_each_diamond_cell(int r, Cell&& cell) {
  for (int i = -r; i <= r; ++i)
    for (int j = -r; j <= r; ++j) {
      const int d = (i < 0 ? -i : i) + (j < 0 ? -j : j);
      if (d <= r) cell(j, i, d);
    }
}

// Charge glows on the diamond of radius `radius_count` - 1 round the position, 0.5·scale apart, no
// depth test, each row of larger z starting 0.02 s later, all `delay` seconds late.
void SpawnChargeGlowDiamond(const D3DXVECTOR3& position, int radius_count, float scale, double delay);
// Depth-tested charge glows and a rock on each of the five cells of the diamond of radius 1, the
// centre rock the largest, all `delay` seconds late.
void SpawnCrushPlus(const D3DXVECTOR3& position, float scale, double delay);
// A rock of a field: the ground point it stands for and its size factor.
struct crush_rock_t {
  D3DXVECTOR3 ground;
  float f;
};
// The rocks of a field with no glows: 56's and 380's wide field (radius 3, 5·scale/12 apart, f from
// 2·scale/12 at the centre to 0.5·scale/12) or 411's (radius 2, 0.5·scale apart, f from 1.5·scale/10
// to 0.5·scale/10).
std::vector<crush_rock_t> crush_field_rocks(const D3DXVECTOR3& position, float scale, bool wide);
// A rock of size factor f for the ground point: it bursts up f below it, (2f, 4f, 2f) in size; its
// clock starts at minus the delay. Null when it was not made.
CEffect* spawn_rock(const D3DXVECTOR3& ground, float f, double delay);
