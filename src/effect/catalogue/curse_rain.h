// The curse rain of id 422: for two seconds black drops slant down onto a disc of radius 22 round the
// target, 350 a second; where each lands it leaves spinning ripples, a few splash droplets and two
// pairs of faint rings. The whole sound of the rain is queued at once when it starts.
#pragma once

#include "effect/effect.h"
#include "platform/d3dx9_math.h"

namespace efEffect {

// Registered on layer 16. Each update makes a drop for every 1/350 s boundary its step crossed; the
// update that makes the 700th drop ends the rain at once (the drops made live on).
class CCurseRain : public CEffect {
 public:
  CCurseRain(const D3DXVECTOR3& centre, float scale);
  bool Update(double dt) override;

  static constexpr int kDrops = 700;

  D3DXVECTOR3 centre;
  float scale;
  int drops = 0;
};

}  // namespace efEffect

// One drop landing on the ground point G: a dark streak falling `length` along the direction
// (cos a, sin a, 0) for `life` seconds; when it lands, six ripples, four splash droplets (black, of
// alpha 70 to 130) and four faint rings. Everything starts `delay` seconds late.
void SpawnCurseRainDrop(const D3DXVECTOR3& ground, float length, float size, float angle, double life, double delay);
