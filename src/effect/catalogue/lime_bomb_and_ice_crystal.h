// The lime bomb and the ice crystal. The lime bomb of id 211: a fuse ring shrinks onto the target
// point and, at three tenths of the bomb time, throws out 33 burning fuses on two circles and in the
// centre; each fuse bursts into a fire meteor that hops up and falls back onto its spot trailing a
// beam and flames, the centre one dropping from high above into a full fire explosion. The ice
// crystal shoots up from a point along a direction with glows, swirls and a sparkle and shatters at
// the end of its life. Also the flame streak and the floating ember they and other effects make.
#pragma once

#include <cstdint>

#include "effect/billboard.h"
#include "effect/effect.h"
#include "effect/effect_assets.h"
#include "effect/effect_beam.h"
#include "platform/d3dx9_math.h"

namespace efEffect {

// The fuse ring, registered on layer 16: its pulse ring at 0.2 of the bomb time, its fuses at 0.3,
// when it ends (the ring it laid lives on by itself).
class CLimeBomb : public CEffect {
 public:
  CLimeBomb(const D3DXVECTOR3& centre, float bomb_size, double bomb_time);
  bool Update(double dt) override;

  double bomb_time;
  D3DXVECTOR3 position;
  float size;
};

// One fuse, registered on layer 16: it throws embers until it bursts (unless raised), glows up half a
// second before, and bursts into its meteor at the fuse time.
class CLimeBombFire : public CEffect {
 public:
  CLimeBombFire(const D3DXVECTOR3& at, bool raised_meteor, bool with_cues, double fuse_time, float fuse_size);
  bool Update(double dt) override;

  double fuse_time;
  D3DXVECTOR3 position;
  float size;
  bool raised;
  bool cue;
};

// One fire meteor, registered on layer 16, trailing a beam that it keeps for itself (the beam runs in
// the registry as any effect, but only the meteor deletes it once ended: a beam that ended first takes
// no more points). A raised meteor hangs at its height for the first half of its fall time and falls
// in the second; the other hops up to its height at half time and back. It lands at the fall time and
// ends 0.6 s later.
class CLimeBombMeteo : public CEffect {
 public:
  static constexpr double kTail = 0.6;

  CLimeBombMeteo(const D3DXVECTOR3& landing_point, bool raised_meteor, bool with_cues, double fall_time,
                 float meteor_size, float fall_height);
  // Deletes its beam when the beam has ended, else hands it back to the registry to end as usual.
  ~CLimeBombMeteo() override;
  bool Update(double dt) override;

  double fall_time;
  double tail = kTail;
  D3DXVECTOR3 position;
  float size;
  float height;
  bool raised;
  bool cue;
  CEffectBeam* beam = nullptr;
};

// One ice crystal, registered on layer 16: made in the frame its clock first reaches 0.01 s, it lives
// what is left of its life and shatters; with the finale it plays the closing cues at its end.
class CCrushIce : public CEffect {
 public:
  CCrushIce(const D3DXVECTOR3& at, const D3DXVECTOR3& axis, bool with_finale, double crystal_life, float crystal_size);
  bool Update(double dt) override;

  EffectResourceList resources;
  double life;
  D3DXVECTOR3 position;
  D3DXVECTOR3 direction;
  float size;
  int built = 0;
  bool finale;
};

}  // namespace efEffect

// A flame licking outward and upward from a point near the position; never fainter than alpha 153.
void SpawnFlameStreak(const D3DXVECTOR3& position, float size, double life_scale);
// An ember drifting out and floating up, starting at the start time; null when it was not made.
CBillboard* SpawnFireEmber(const D3DXVECTOR3& position, D3DCOLOR colour, float size, double life, double start_time);

// 0 for the first fifth, then a straight rise to 1 at one half.
float ease_late_ramp(double x);
// sqrt(min(x / 0.2, 1)): 1 from the first fifth on; the bombs' rings shrink or slide in by it.
float ease_sqrt_fifth(double x);
