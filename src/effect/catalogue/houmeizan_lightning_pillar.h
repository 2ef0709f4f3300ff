// The lightning pillar: a scrolling beam with glow discs, volts and ground flashes at once, then a
// widening ring column per 0.08 s and a burst of two camera-turned volts and six flickering sparks per
// 0.02 s, ending with the twentieth burst. Also the flash factories that raise it or a ring of skill 7
// pillars, and the camera-facing smoke spiral of the slash hits.
#pragma once

#include <cstdint>

#include "effect/effect.h"
#include "platform/d3dx9_math.h"

namespace efEffect {

// Registered on layer 16. A scale of 0 makes no beam (its picture's extent divides by the scale).
class CHoumeizan : public CEffect {
 public:
  CHoumeizan(const D3DXVECTOR3& position, float scale);
  bool Update(double dt) override;

  double particle_life = 1.0;
  D3DXVECTOR3 position;
  float scale;
  std::uint32_t bursts = 0;
};

}  // namespace efEffect

namespace sorvane::effect::catalogue {

// The camera frame: the rotation turning (0, 0, 1) onto the camera's view direction and (0, 1, 0) onto
// its up vector (the identity without an application).
D3DXMATRIX camera_frame();

}  // namespace sorvane::effect::catalogue
