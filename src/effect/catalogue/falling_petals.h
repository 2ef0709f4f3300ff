// Falling petals: a short shower of blossom petals bursting from a point above a healed unit,
// fluttering outwards and down, settling on the floor and fading there; two healings add it.
#pragma once

#include <string>

#include "effect/effect.h"
#include "platform/d3dx9_math.h"

namespace efEffect {

// Made only by its factories, which fill its members; ten petals every 0.01 s until the count is
// reached (at least one petal is emitted).
class CSakura : public CEffect {
 public:
  CSakura() : CEffect(16, 0.0, 1) {}
  bool Update(double dt) override;

  std::string texture_name = "leaf00";
  double petal_life = 3.0;
  D3DXVECTOR3 centre{0, 0, 0};
  float petal_size = 0.5f;
  std::uint32_t colour = 0xD2FFFFFFu;
  float spread = 0.0f;
  int petal_count = 0;
  int emitted = 0;
  float floor_height = 0.0f;
};

}  // namespace efEffect
