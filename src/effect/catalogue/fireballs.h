// The thrown fireball of ids 654, 78 and 79: a flash and a puff of smoke at the thrower, a ball of
// smoke that flies straight to the landing point leaving a trail, and, as it lands, fire pillars that
// burst there and spread seven units each way along world z every 0.15 s. Its colours follow a scheme:
// 1 orange, 4 yellow, 5 rose, 7 blue, any other white.
#pragma once

#include <cstdint>

#include "effect/effect.h"
#include "platform/d3dx9_math.h"

namespace efEffect {

// Registered on layer 16. Its ball is a shrinking "smoke" quad leaving after-images, made by the
// constructor; the update lays the trail at the points the ball passed at each 0.025 s tick and ends
// in the frame whose clock reaches the flight time.
class CFireball : public CEffect {
 public:
  CFireball(const D3DXVECTOR3& start, const D3DXVECTOR3& end, std::uint32_t colour, double flight_time, float size);
  bool Update(double dt) override;

  double flight;  // T
  D3DXVECTOR3 from;
  D3DXVECTOR3 to;
  float size;
  std::uint32_t colour;
};

}  // namespace efEffect

namespace sorvane::effect::catalogue {

// The colours of one fireball scheme.
struct fireball_colours_t {
  std::uint32_t flash_a, flash_b, smoke, fire_1, fire_2;
};
// The row of the scheme: 1, 4, 5 and 7 have their own, any other the white one (outside 0 to 7 with
// one line for the id being dispatched).
const fireball_colours_t& fireball_colours(int scheme);

// The unit vector along v; +z where v has no length (a target at the thrower, or straight above it
// once flattened) or is not a finite vector.
D3DXVECTOR3 unit_or_forward(const D3DXVECTOR3& v);

}  // namespace sorvane::effect::catalogue
