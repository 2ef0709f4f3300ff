// Area healing: white crosses rising and twinkling over a disc of the command's scale, a sparkle burst
// once they have gathered and six pulses of sparkles round it; and the healing factories that build it
// or the single-target healing with their colours and strengths, the cure variant and the light rain.
#pragma once

#include <cstdint>

#include "effect/effect.h"
#include "effect/effect_assets.h"
#include "platform/d3dx9_math.h"

namespace efEffect {

// None of the factories hands it out, but an owner could move it and set its opacity.
class CAreaHealing : public CEffect {
 public:
  // The three words after the size are not read.
  CAreaHealing(const D3DXVECTOR3& position, float size, std::uint32_t unused1, std::uint32_t unused2,
               std::uint32_t unused3, float burst_size, float radius, float height);
  ~CAreaHealing() override;
  void SetPosition(const D3DXVECTOR3* position) override;
  // The crosses' opacity: the word as a signed number, 0 to 255 (below 0 is 0, above 255 is 255).
  void SetParam3(std::uint32_t value) override;
  bool Update(double dt) override;

  // The end of the gathering, 7/15 s.
  static constexpr double kGathered = 7.0 / 15.0;

  EffectResourceList resources;
  D3DXVECTOR3 position;
  float radius;
  float height;
  float size_factor;
  std::uint32_t colour = 0x6464C8u;
  int opacity = 200;
  bool sound = true;
  double pulse_clock = 0.0;
  int pulses = 6;
  int pulse_count = 0;
  float burst_size;
};

}  // namespace efEffect
