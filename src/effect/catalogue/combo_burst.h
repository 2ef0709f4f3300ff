// The combo burst of a combo hit (ids 178, 179 and 331; the upper's id 653 and other catalogues make
// it directly): a flash disc on the ground, a crown of streaks flying up and out from a ring round
// the hit, four narrow cone bands with circle flashes every 0.1 s and three wide ones every 0.07 s.
// It ends with its fourth narrow band, 0.4 s in. Also the flaring band both the burst and the upper
// stack: a ring model that widens and sinks flat while it turns a little and fades.
#pragma once

#include <cstdint>

#include "effect/effect.h"
#include "effect/effect_curves.h"
#include "platform/d3dx9_math.h"

class CEffectModel;

// One flaring band at the position on the layer: a ring of the segments from the top radius (height
// 1) to radius 1, scaled from (w, h, w) to (end_w, end_h, end_w) over its life, its picture "effect09"
// wrapped `wraps` times round it, its top edge transparent and its base in the colour, turning by
// π/20 from a random angle; the alpha rises over the first fifth and falls from 60 % by the curve.
// A ring that cannot be built stays bare for its life. The band, or null when it could not be made.
struct flaring_band_t {
  double life;
  int layer;
  unsigned segments;
  float top_radius;
  float wraps;
  float width, height;
  float end_width, end_height;
  ease_curve_t alpha_curve;
};
CEffectModel* spawn_flaring_band(const flaring_band_t& band, const D3DXVECTOR3& position, std::uint32_t colour);

// The colour with its alpha byte multiplied by the factor (truncated).
std::uint32_t alpha_scaled(std::uint32_t colour, float factor);

namespace efEffect {

class CCombo : public CEffect {
 public:
  CCombo(const D3DXVECTOR3* at, std::uint32_t ring, std::uint32_t streak, bool play_sound, int layer, float burst_size);
  bool Update(double dt) override;

  double band_life = 0.35;
  D3DXVECTOR3 centre;
  float size;
  std::uint32_t ring_colour;
  std::uint32_t streak_colour;
  int particle_layer;
  unsigned rings_made = 0;
  unsigned bands_made = 0;
};

}  // namespace efEffect

// The burst with its two colours, made to run through the system pause, and its "ef109" cue.
void spawn_combo_burst(const D3DXVECTOR3& position, float size, std::uint32_t ring, std::uint32_t streak);
