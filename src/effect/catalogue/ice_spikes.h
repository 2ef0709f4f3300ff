// The ice lance: six rows of three ice spikes shooting out of the ground one row every hundredth of a
// second along a heading, all shattering together 0.8 s after the lance began; and the one ice spike
// it is made of, which the spike clusters and the lone crystals plant in other patterns.
#pragma once

#include "effect/effect.h"
#include "effect/effect_assets.h"
#include "effect/effect_model.h"
#include "platform/d3dx9_math.h"

namespace efEffect {

// Registered on layer 16 at once; plays "ef376" and "ef051". Its crystals all end 0.8 s after its
// start; then it plays its closing cues ("ef806" from power 0.6, "ef803" from 0.8) and ends.
class CIce : public CEffect {
 public:
  CIce(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction, float power);
  bool Update(double dt) override;

  EffectResourceList resources;
  D3DXVECTOR3 origin;
  D3DXVECTOR3 direction;
  D3DXVECTOR3 side;
  float power;
  int rows_done = 0;
};

}  // namespace efEffect

namespace sorvane::effect::catalogue {

// One ice spike: a crystal that shoots up to `height` in the first 15 % of its life and shatters
// into `shards`-word triangles at its end, four wind swirls (sized by `swirl`), a cold glow, two small
// glows and a sparkle (sized by `sparkle`). A spike with a drop starts that height above the point,
// fully opaque and upright (its maker brings it down to land at half its life); its swirls, glows and
// sparkle wait until then.
struct ice_spike_t {
  D3DXVECTOR3 at{0, 0, 0};
  double life = 0.8;
  float radius = 0.0f;
  float height = 0.0f;
  int shards = 0;
  float swirl = 0.0f;
  float sparkle = 0.0f;
  D3DXVECTOR3 axis{0, 1, 0};
  float drop = 0.0f;
};

// A pair of white wind swirls at the point, one growing from 0.4 to 1 and one from 0.2 to 0.7 of a
// size of 0.8 to 1.2 times `swirl`, both of one life of 0.7 to 0.9 s, `delay` seconds late.
void spawn_spike_swirls(const D3DXVECTOR3& at, float swirl, double delay);
// The same pair with the life given.
void spawn_spike_swirls(const D3DXVECTOR3& at, float swirl, double delay, double life);

// The spike's crystal with its swirls and glows, or null when its mesh failed. A crystal whose life
// is already over is made all the same and shatters on its first update.
CEffectModel* spawn_ice_spike(const ice_spike_t& spike);

}  // namespace sorvane::effect::catalogue
