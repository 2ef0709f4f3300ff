// Explosions and impact bursts: the fire explosion (six swelling domes, a ground glow, three tilted
// rings, an optional flash and pairs of wind swirls for three quarters of a second, coloured by one of
// five schemes), the small bursts it and the fire hits share (a dome, a ring of smoke, a spray of
// embers), the fire hits of ids 285, 286, 288 and 289, the ground flash and explosion of 264 and 383,
// and the storm of id 88 over a seven by seven grid of cells. None of them is kept by a requester.
#pragma once

#include <cstdint>

#include "effect/effect.h"
#include "effect/effect_model.h"
#include "platform/d3dx9_math.h"

namespace efEffect {

// Registered on layer 16; its first update makes the domes, glow, rings, flash and cues, then a pair
// of swirls every 0.1 s until it ends at 0.75 s (its pieces live on to 1.5 s).
class CExplosion : public CEffect {
 public:
  // The five colours of a scheme: the fourth dome, glow and flash; the fifth dome, rings and first
  // swirls; the third dome; the sixth dome; the second swirls.
  struct scheme_t {
    std::uint32_t c1, c2, c3, c4, c5;
  };
  // Schemes 1 (fire), 4, 5 and 7; every other number takes the green default (outside 0 to 7 with a
  // line for the effect id being dispatched).
  static scheme_t colours_of(int scheme);

  CExplosion(const D3DXVECTOR3& at, bool with_cues, float flash_strength, int colour_scheme, float explosion_size);
  bool Update(double dt) override;

  D3DXVECTOR3 position;
  float size;
  bool cue;
  float flash;
  int scheme;
  scheme_t colours;
  bool started = false;
};

}  // namespace efEffect

// One translucent dome of "effect06" swelling from the point to the size, its texture scrolling up,
// fading from the colour's alpha at its base to nothing at its rim; null when it cannot be made.
CEffectModel* SpawnExplosionDome(const D3DXVECTOR3& position, std::uint32_t colour, float size, int layer, double life);
// Twenty smoke puffs rising round the point; a start time below 0 delays them by its magnitude.
void SpawnSmokeRing(const D3DXVECTOR3& position, float size, double life, double start_time);
// Twenty embers flying out of the point and slowing (their size does not follow the burst's).
void SpawnEmberBurst(const D3DXVECTOR3& position, float size);
