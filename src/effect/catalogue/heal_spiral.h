// The battle's heal: two streams of light spiral twice round the target while rising and closing in;
// in its cross form the crosses then burst upward and fall back like a fountain, and a few waves of
// sparkles twinkle round the target's body. One class serves the heal ids, which differ in colour,
// sizes, particle form and sparkle waves; 348 and 349 hand it back to their owner, who may move it.
#pragma once

#include <cstdint>

#include "effect/effect.h"
#include "effect/effect_assets.h"
#include "platform/d3dx9_math.h"

namespace efEffect {

class CHeal : public CEffect {
 public:
  // Registers itself and plays "ef071". A negative wave count counts as none.
  CHeal(const D3DXVECTOR3* at, std::uint32_t heal_colour, int waves, bool crosses, float radius_unit, float size_unit);
  void SetPosition(const D3DXVECTOR3* at) override;
  void SetParam3(std::uint32_t value) override;
  bool Update(double dt) override;

  EffectResourceList resources;
  int phase = 0;  // 0 the spiral, 1 the sparkles
  D3DXVECTOR3 position;
  float radius_unit;
  float size_unit;
  std::uint32_t colour;
  std::uint32_t rgb;
  int alpha;
  bool cue = true;
  int sparkle_waves;
  int sparkle_waves_done = 0;
  bool cross_form;
  bool stopped = false;

 private:
  void spiral(double dt);
  void fountain();
  bool sparkles(double dt);
};

}  // namespace efEffect
