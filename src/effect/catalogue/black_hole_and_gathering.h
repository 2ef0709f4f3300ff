// Effects that draw energy to one point: the black hole (107, kept by its caller) opening a crackling
// ball over spreading circles for its life; the sphere of dots built from the bottom up with three
// blinking circles (128) and the ring of dots facing the camera with the same circles (670); and the
// vortex (660) whose rings collapse onto the point while six arms of smoke spiral in and rise.
#pragma once

#include <memory>
#include <vector>

#include "effect/billboard.h"
#include "effect/effect.h"
#include "platform/d3dx9_math.h"

// A curve that ignores its input: 1 or 0 by the lowest bit of the shared stream's next word (0 when
// the bit is set), so that a particle shows or vanishes at random every frame.
float ease_random_blink(double x);
// vec3 track: with e = curve(age / life) and A = (start angle, radius, height), the point
// base + (sin θ·r, e³·height, cos θ·r) with θ = start angle + 4π·e² and r = radius·(1 − e^(1/4)):
// two turns in from the circle to its centre, rising to the height.
bool tween_vec3_spiral(void* out, const void* base, double t, double duration, ease_curve_t curve, const void* a,
                       const void* b);

namespace efEffect {

// Waits for its start time, makes its thunder ball and circles once, in the update whose time reaches
// 0.01 s, and ends with its undrawn screen-area billboard after its life.
class CBlackHole : public CEffect {
 public:
  CBlackHole(const D3DXVECTOR3& at, double start_time, float hole_size, double hole_life);
  bool Update(double dt) override;
  void AddScreenRects(std::vector<float>* rects) override;

  std::unique_ptr<CBillboard> area;
  double life;
  D3DXVECTOR3 position;
  float size;
};

}  // namespace efEffect
