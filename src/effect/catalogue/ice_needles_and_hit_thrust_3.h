// Ice needles 2: a row of ice crystals raised along a facing direction, one needle every 0.05 s, each
// shattering when its life ends; hit thrust 3, a stab of cone rings and thin spikes along a direction,
// blue or red; and the thrust sparks, a spray of spark streaks other effects use too.
#pragma once

#include <cstdint>
#include <limits>

#include "effect/catalogue/cone_rings.h"
#include "effect/effect.h"
#include "effect/effect_assets.h"
#include "platform/d3dx9_math.h"

// The most needles a row can count; a row raises one every 0.05 s, so any count it holds is safe.
inline constexpr std::int64_t kMostIceNeedles = std::numeric_limits<std::uint32_t>::max();

namespace efEffect {

// Needle n at 1.5·L·n along the direction, its crystals aged to its slot; "ef095" and "ef376" from
// 0.5 s on; ends at (N − 1)·0.05 + 0.5 s. Registered on layer 5.
class CIceNeedle2 : public CEffect {
 public:
  CIceNeedle2(const D3DXVECTOR3& position, const D3DXVECTOR3& direction, float length, std::uint32_t count);
  ~CIceNeedle2() override;
  bool Update(double dt) override;

  double needle_life = 0.5;
  double needle_interval = 0.05;
  EffectResourceList resources;
  D3DXVECTOR3 position;
  D3DXVECTOR3 direction;
  float length;
  std::uint32_t emitted = 0;
  std::uint32_t count;
};

// The stab of hit thrust 2 with red racing rings in its red set, and no cues of its own.
class CHitThrust3 : public sorvane::effect::catalogue::CThrustStab {
 public:
  CHitThrust3(const D3DXVECTOR3& position, const D3DXVECTOR3& direction, float width, bool blue);
};

}  // namespace efEffect

// 24 spark streaks flying out of the point in the colour's red, green and blue (white for 0), each
// starting up to 0.2 s late.
void SpawnThrustSparks(const D3DXVECTOR3& position, D3DCOLOR colour, float size);
