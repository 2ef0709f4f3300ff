// Cure and revival: the sparkles that rise from a unit whose bad status is cured (one colour per
// status), and the revival: two light columns, crosses falling onto the unit, a shell of sparkles and
// rising wind swirls. None of them is kept by a requester.
#pragma once

#include <cstdint>

#include "effect/effect.h"
#include "effect/effect_assets.h"
#include "platform/d3dx9_math.h"

namespace efEffect {

// Crosses and balls spinning up from a ball round the unit (spread at most 1) or from a wide thin disc
// of radius `spread`, three times as dense; ends at 7/17 s.
class CCureBadStatus : public CEffect {
 public:
  CCureBadStatus(const D3DXVECTOR3& position, std::uint32_t colour, float spread, float size);
  ~CCureBadStatus() override;
  bool Update(double dt) override;

  EffectResourceList resources;
  D3DXVECTOR3 position;
  float q;  // a quarter of the size
  float spread;
  std::uint32_t colour;
  bool tinted;  // the colour's RGB is not black: the sparkles go on layer 5, else 2
};

// Falling crosses until 1 s, the sparkle shell at 1.2 s, then a pair of wind swirls every 0.1 s until
// the tenth pair.
class CRevival : public CEffect {
 public:
  CRevival(const D3DXVECTOR3& position, int spark_count, float spark_size, bool bright, float size);
  bool Update(double dt) override;

  D3DXVECTOR3 position;
  float size;
  int pairs = 0;
  int spark_count;
  float spark_size;
  bool bright;
};

}  // namespace efEffect
