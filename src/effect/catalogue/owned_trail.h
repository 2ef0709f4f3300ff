// The trail a flying effect keeps for itself: a trail beam taken back out of the registry, so that
// only its owner ages, updates and draws it, with two head glows at its newest point (a "shine_00"
// and a "ball_02" in the palette's glow colour, fading in over a tenth of their life and out from
// 80 %, drawn over everything). Blue trails take "beam_00" and glows 0xFF6464C8, the others
// "beam_02" and 0xFF969632; the ribbon itself is drawn over everything too.
#pragma once

#include <memory>

#include "effect/effect_beam.h"
#include "platform/d3dx9_math.h"

namespace sorvane::effect::catalogue {

struct trail_look_t {
  bool fade_mode = false;   // keep the width and fade each point with its age (else narrow it)
  double point_life = 0.0;  // seconds a point lasts
  float width = 0.0f;
  float u0 = 0.0f, u1 = 1.0f;  // the band of the picture across the ribbon
  bool blue = false;
  double glow_life = 0.0;
  float glow_size = 0.0f;
};

// The trail with its glows at `at`, or null when it cannot be made (a glow that cannot be made is
// left out).
std::unique_ptr<CEffectBeam> make_owned_trail(const D3DXVECTOR3& at, const trail_look_t& look);
// Whether every point of the trail has expired and no glow is left.
bool trail_spent(const CEffectBeam& trail);
// Ages the trail by dt and updates it, unless it is spent.
void advance_trail(CEffectBeam& trail, double dt);

}  // namespace sorvane::effect::catalogue
