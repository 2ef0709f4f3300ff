// Status clouds: the coloured smoke and rising bubbles shown when a bad status takes hold of a unit,
// the smoke burst that repeats ten times, the shower of light balls and the dark spiral that draws
// smoke into a unit before its cloud rises. None of them is kept by a requester.
#pragma once

#include <cstdint>

#include "effect/effect.h"
#include "effect/effect_assets.h"
#include "platform/d3dx9_math.h"

namespace efEffect {

// Smoke clouds above and around the unit every 0.04 s for 0.6 s, then rising bubbles; ends at 1.2 s.
class CBatPoison : public CEffect {
 public:
  CBatPoison(const D3DXVECTOR3& position, std::uint32_t smoke_colour, std::uint32_t bubble_colour, int bubble_layer,
             float size, float vertical_scale);
  ~CBatPoison() override;
  bool Update(double dt) override;

  EffectResourceList resources;
  D3DXVECTOR3 position;
  float size;
  float vertical_scale;
  std::uint32_t smoke_colour;
  std::uint32_t bubble_colour;
  int bubble_layer;
};

// Smoke clouds every 0.02 s with its cues at 0.01 s; ends at 1.2 s.
class CBatFailItem : public CEffect {
 public:
  CBatFailItem(const D3DXVECTOR3& position, std::uint32_t smoke_colour, float size, float vertical_scale);
  bool Update(double dt) override;

  D3DXVECTOR3 position;
  float size;
  float vertical_scale;
  std::uint32_t smoke_colour;
};

// Ten smoke bursts: one on its first update, then at most one a frame when a 0.1 s boundary passed.
class CBatBlind : public CEffect {
 public:
  CBatBlind(const D3DXVECTOR3& position, float size);
  bool Update(double dt) override;

  D3DXVECTOR3 position;
  float size;
  std::uint32_t colour = 0xa0c86432u;
  int bursts = 0;
};

}  // namespace efEffect

// n bubbles filling a disc round the position (the first at its centre), two smoke puffs and four
// widening smoke rings.
void SpawnBubbleCloud(const D3DXVECTOR3& position, std::uint32_t colour, float size, int count);
// A double spiral of dark smoke winding inward to the position over `duration` seconds in the plane
// facing the camera, then two poison clouds.
void SpawnDarkSpiral(const D3DXVECTOR3& position, float size, float radius, float turn, double duration);
