// The web trap: the marker of a set spider-web trap (a dark floor shadow under a web and a ring that
// grow in, a flash of both a second after it is set) that stands until its owner ends it and then fades
// in half a second; the burst of a sprung web; a burst of blue swirls with sparks thrown up.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "effect/billboard_kinds.h"
#include "effect/effect.h"
#include "platform/d3dx9_math.h"

// sqrt(x / 0.15) below 0.15, then 1: the kept parts are full size after 0.3 s of their 2 s.
float ease_sqrt_rise15(double x);

namespace efEffect {

// Registered on layer 5; only SetParam3(0) reaches it (the web stays where it was set).
class CSetTrap : public CEffect {
 public:
  CSetTrap(const D3DXVECTOR3& position, float scale);
  // 0 starts the fade (once; a later 0 lets it run on); any other value does nothing.
  void SetParam3(std::uint32_t value) override;
  bool Update(double dt) override;
  // The shadow darkens the floor by its colour; the web and the ring are drawn as they are.
  bool Draw() override;

  static constexpr double kFadeDuration = 0.5;
  static constexpr std::uint32_t kShadowColour = 0x64FFFFFFu;
  static constexpr std::uint32_t kWebColour = 0xC86464C8u;

  // The floor shadow (layer 6), the web and the ring: owned, never given to a batcher.
  std::vector<std::unique_ptr<CPrimitive>> parts;
  double fade_duration = 0.0;
  double fade_time = 0.0;
  std::uint32_t shadow_colour = kShadowColour;
  std::uint32_t web_colour = kWebColour;
};

}  // namespace efEffect
