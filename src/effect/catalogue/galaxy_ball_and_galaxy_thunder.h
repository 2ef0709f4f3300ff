// The galaxy ball and the galaxy thunder of ids 424 (blue, 3 s) and 647 (green and gold, 2 s): a
// hundred lights gather twelve units above the target into a spinning galaxy ball that crackles with
// small bolts while it grows; then shock rings burst from it and sixteen thunderbolts fall from it onto
// two circles on the ground round the target. Also the size and angle tracks that grow to their
// target by a fraction of the life and then hold, which other gathering effects use.
#pragma once

#include "effect/effect.h"
#include "effect/effect_curves.h"
#include "platform/d3d9/device.h"
#include "platform/d3dx9_math.h"

namespace efEffect {

// The ball, registered on layer 16: its four swirling layers are made in the update whose clock first
// reaches 0.01 s; bolts crackle out of it, longer and rarer as it grows, until 0.2 s before it fades.
class CGalaxyBall : public CEffect {
 public:
  CGalaxyBall(const D3DXVECTOR3& centre, float release_fraction, bool green_variant, double ball_duration,
              float ball_size, float grow_fraction);
  bool Update(double dt) override;

  double duration;
  D3DXVECTOR3 position;
  float size;
  float grow;     // the layers reach their full size at grow · duration
  float release;  // the layers fade from release · duration; the bolts stop 0.2 s before
  bool green;
};

}  // namespace efEffect

namespace sorvane::effect::catalogue {

// One set of the four swirling layers of a galaxy: a dark "circle_02" core on layer 2 under three
// "galaxy01" swirls on layer 5 turning at their own rates, each growing to its share of the size by
// the fraction of the life and fading from the release point.
struct galaxy_layers_t {
  D3DXVECTOR3 position{0, 0, 0};
  const D3DCOLOR* colours = nullptr;  // four, core first
  float size = 1.0f;
  double life = 1.0;
  double age = 0.0;  // the layers' clocks start here
  float grow_fraction = 1.0f;
  float release = 1.0f;
  bool depth_test = true;
};
void spawn_galaxy_layers(const galaxy_layers_t& layers);

// A crackling bolt from the start through the middle to the end, rebuilt every 0.03 s with pinched
// ends, its displacement `jitter` times (1.8 + 0.4u) and 4 to 7 segments (drawn in that order),
// fading over its life; green bolts take "thunder_04", the others the bolt's own picture. Its clock
// starts `delay` late. Talismans and galaxies crackle with it.
void galaxy_bolt(const D3DXVECTOR3& start, const D3DXVECTOR3& middle, const D3DXVECTOR3& end, float width, float jitter,
                 double life, bool green, double delay);

}  // namespace sorvane::effect::catalogue

// vec2 track: base + w·(A − base) with w = curve(t / (B[0]·life)), held at 1 once it passes 1: the
// size grows like tween_vec2 but is complete at the fraction B[0] of the life.
bool tween_vec2_fraction(void* out, const void* base, double t, double duration, ease_curve_t curve, const void* a,
                         const void* b);
// The same for one float (an angle).
bool tween_float_fraction(void* out, const void* base, double t, double duration, ease_curve_t curve, const void* a,
                          const void* b);
