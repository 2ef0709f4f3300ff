// Three impacts: the wave impact sends two flat shock rings across the ground an interval apart; the
// down hit of a downward blow throws a wide shock ring, an explosion and 24 sparks, and for a large
// blow a quarter second of streaks; the directional impact drives flame cones along a direction.
#pragma once

#include "effect/effect.h"
#include "platform/d3dx9_math.h"

namespace efEffect {

// One shock ring at once, one more per interval; ends with the second. Registered on layer 16.
class CWaveImpact : public CEffect {
 public:
  CWaveImpact(const D3DXVECTOR3& position, float size, double ring_life, double interval);
  bool Update(double dt) override;

  double ring_life;
  double interval;
  D3DXVECTOR3 position;
  float size;
  D3DCOLOR inner_colour = 0x4B6464C8u;
  D3DCOLOR outer_colour = 0x5AC86432u;
  int ring_limit = 3;
  int rings = 1;
};

// Everything but the streaks at once; a blow of size 2.5 or more adds two cues and a streak per
// 0.01 s up to 0.25 s and ends at 0.5 s, a smaller one ends at its first update. Registered on
// layer 16.
class CDownHitEx : public CEffect {
 public:
  CDownHitEx(const D3DXVECTOR3& position, float size);
  bool Update(double dt) override;

  D3DXVECTOR3 position;
  float size;
};

// One long flame cone at once, then eight shorter, thinner ones, one per 0.04 s, each farther along
// the direction; ends with the eighth. Registered on layer 16.
class CDirImpact : public CEffect {
 public:
  CDirImpact(const D3DXVECTOR3& position, const D3DXVECTOR3& direction, float size);
  bool Update(double dt) override;

  D3DXVECTOR3 position;
  D3DXVECTOR3 direction;
  float size;
  int cones = 0;
};

}  // namespace efEffect
