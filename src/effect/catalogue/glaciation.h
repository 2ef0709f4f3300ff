// The glaciation: a fan of 25 ice crystals raised from one point, one every hundredth of a second —
// straight up, then three rings from steep to flatter and a ring lying on the ground — that all end
// together at the glaciation's duration and shatter, with wind swirls round the base for the first
// 0.6 s and a screen area while the crystals stand. Also the lone ice spike that id 487 plants, the
// shatter that ends the spikes' crystals and the crystals' growth curve.
#pragma once

#include <memory>
#include <vector>

#include "effect/billboard.h"
#include "effect/effect.h"
#include "effect/effect_assets.h"
#include "effect/effect_model.h"
#include "platform/d3dx9_math.h"

namespace efEffect {

// Registered on layer 5 at once, its clock starting `start_delay` seconds late; plays "ef376" and
// "ef051" when the delay has passed, its closing cues at the duration and ends 1.9 s later.
class CGlaciation : public CEffect {
 public:
  CGlaciation(const D3DXVECTOR3& at, double crystal_duration, double start_delay, float crystal_power);
  bool Update(double dt) override;
  void AddScreenRects(std::vector<float>* rects) override;

  // The unit directions of the 25 crystals, the first straight up.
  static const D3DXVECTOR3* spike_directions();

  // Undrawn: its screen rectangle is the effect's while the crystals stand.
  std::unique_ptr<CBillboard> area;
  EffectResourceList resources;
  double duration;
  D3DXVECTOR3 position;
  float power;
  unsigned made = 0;
  bool closed = false;
};

}  // namespace efEffect

// sqrt(x / 0.15) up to 0.15, then 1: a crystal shoots out in the first 15 % of its life.
float ease_sqrt_015(double x);

// A lone ice spike of power p at the position (radius 4·p, height 24·p, 0.8 s) with its swirls,
// glows, sparkle and cues: its crystal, or null when the crystal was not made.
CEffectModel* SpawnIceSpike(const D3DXVECTOR3& position, float power);

// The end of the spikes' crystals: triangles, then for a non-zero shard word two sparkles flying as far
// as that word; always false (the crystal ends).
bool ShatterIceSpike(CEffectModel* crystal);

namespace sorvane::effect::catalogue {
struct ice_crystal_t;
// A spike's crystal at the point: flat at first (radius × 0 × radius), shooting out along the axis
// to the height in the first 15 % of its life through `ease_sqrt_015`, and shattering with
// `ShatterIceSpike` into the shard word when its life ends.
ice_crystal_t shooting_spike(const D3DXVECTOR3& at, float radius, float height, double life, int shards,
                             const D3DXVECTOR3* axis);
}  // namespace sorvane::effect::catalogue
