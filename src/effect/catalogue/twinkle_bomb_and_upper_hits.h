// The launch blows: the twinkle bomb (two flash discs, then bursts of glowing motes from 60 % of its
// life), and the upper hits whose chains of twinkle bombs climb from the struck point while sparks
// shoot up and debris falls back. The first kind (131, 133, 156, handed back to their owner) climbs
// along an arc to one side or falls away from it; the second (587, 637, each after a full hit mark)
// climbs straight up, bigger.
#pragma once

#include <cstdint>

#include "effect/effect.h"
#include "platform/d3dx9_math.h"

namespace efEffect {

class CTwinkleBom : public CEffect {
 public:
  CTwinkleBom(const D3DXVECTOR3* at, std::uint32_t bomb_colour, float mote_spread, double bomb_life, float bomb_size);
  bool Update(double dt) override;

  double life;
  D3DXVECTOR3 position;
  float size;
  std::uint32_t colour;
  float spread;
  bool started = false;
};

// What sets the two upper hits apart (their colours follow the warm or cool flag).
struct upper_hit_look_t {
  std::uint32_t ring_colour;
  float ring_size;
  bool smoke;
  float smoke_divisor;  // the smoke rises by the size divided by this
  float smoke_size;
  std::uint32_t smoke_colour;
  float debris_radius, debris_q;
  std::uint32_t debris_rgb;
  const char* const* cues;
  bool straight_up;
  float bomb_from, bomb_to;
  std::uint32_t bomb_colour;
  float spark_base;
  std::uint32_t spark_rgb;
};

class CUpperHitEx : public CEffect {
 public:
  CUpperHitEx(const D3DXVECTOR3* at, float hit_side, float hit_size, bool rising, bool warm_colours);
  bool Update(double dt) override;

  D3DXVECTOR3 position;
  float side;
  float size;
  unsigned bombs_made = 0;
  bool upward;
  bool warm;
  upper_hit_look_t look;

 protected:
  CUpperHitEx(const D3DXVECTOR3* at, float hit_size, const upper_hit_look_t& hit_look);
  void burst();
};

class CUpperHitEx2 : public CUpperHitEx {
 public:
  CUpperHitEx2(const D3DXVECTOR3* at, float hit_size, bool cool_colours);

  bool cool;
};

}  // namespace efEffect
