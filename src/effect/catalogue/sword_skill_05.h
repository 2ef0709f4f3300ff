// Sword skill 05, a two-armed smoke spiral that widens while it turns for one second: the core of the
// sword-technique family that adds shock rings, a rotate attack and, in its thunder form, an electric
// ball and thirty running bolts; with the family's smoke and skill-hit placings.
#pragma once

#include <cstdint>

#include "effect/effect.h"
#include "platform/d3dx9_math.h"

namespace efEffect {

// A pair of puffs on opposite arms every 0.01 / turns s, the arms turning `turns` times while they
// widen from half the radius to the radius; ends at 1 s. Registered on layer 16.
class CSwordSkill05 : public CEffect {
 public:
  CSwordSkill05(const D3DXVECTOR3& position, float radius, float puff_size, float turns);
  bool Update(double dt) override;

  double life = 1.0;
  D3DXVECTOR3 position;
  float radius;
  float puff_size;
  float turns;
  std::uint32_t puffs = 0;
};

}  // namespace efEffect
