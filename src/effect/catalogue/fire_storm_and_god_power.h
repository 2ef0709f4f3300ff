// The fire storm, a fire tornado of orbiting flame swirls climbing a column with rising smoke and up to
// six flame fountains throwing sparks; the god power, a charged beam whose rings contract onto a point
// one after another before it releases a thrust, a stream of coloured glows along its direction and
// three widening rings. Also the rising smoke and the flame fountain the sword skills share.
#pragma once

#include <cstdint>

#include "effect/effect.h"
#include "platform/d3d9/device.h"
#include "platform/d3dx9_math.h"

class CBillboard;

// A "smoke_00" puff of 0.4 to 0.6 sizes rising by `rise`, swelling 2.4 times (and `stretch` times that
// upward) and fading; null when it was not made.
CBillboard* SpawnRisingSmoke(const D3DXVECTOR3& position, D3DCOLOR colour, float size, float rise, float stretch,
                             double life);
// A flame shooting up to the height while it narrows to nothing, and eight sparks thrown up and out of
// its foot, falling back.
void SpawnFireFountain(const D3DXVECTOR3& position, float size, float height, double life);

namespace efEffect {

// Three shock rings and six cues at once; per 0.02 s five triples of swirls climbing two turns up the
// column (36 × size swirls in all), three smoke puffs and, per 0.1 s, a fountain (six at most); ends at
// 0.4 s plus 0.004 s a swirl. Registered on layer 16.
class CFireStorm : public CEffect {
 public:
  CFireStorm(const D3DXVECTOR3& position, float size);
  bool Update(double dt) override;

  D3DXVECTOR3 position;
  float size;
  float radius_scale;   // A = 6 × size
  float column_height;  // B = 12 × size
  std::uint32_t swirls = 0;
  std::uint32_t swirl_total;  // trunc(36 × size), saturated (NaN 0)
  std::uint32_t fountains = 0;
};

// `count` charge rings contracting along the direction 0.15 s apart; as its clock passes 0.15 × count,
// the release: thrust sparks, a blue hit thrust and cues, then 24 glows (one per 0.02 s) and three
// release rings (one per 0.1 s); ends when all are made. A zero direction is taken as +z. Registered on
// layer 16.
class CGodPower : public CEffect {
 public:
  CGodPower(const D3DXVECTOR3& position, const D3DXVECTOR3& direction, float size, int count);
  bool Update(double dt) override;

  double charge_time;
  D3DXVECTOR3 position;
  D3DXVECTOR3 direction;
  float size;
  std::uint32_t glows = 0;
  int release_rings = 0;
};

}  // namespace efEffect
