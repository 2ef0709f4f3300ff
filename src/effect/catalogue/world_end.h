// The world's end of ids 419 and 420: light gathers into a point, glows swell there and long rays
// swing round it; then three rings collapse into the point, it bursts into a flash line, a wide circle
// and a ring, and the whole screen flashes. Its own timeline runs on a clock going at twice the
// frame's time: 6.5 units play in about 3.25 s.
#pragma once

#include <cstdint>

#include "effect/effect.h"
#include "platform/d3dx9_math.h"

namespace efEffect {

// Registered on layer 16, with the cues "ef075" and "ef104". On its doubled clock h: gathering light
// until 3.0, two glows at 0.5, swinging rays from 1.0; then at most one of these a frame: a collapsing
// ring at 3.8, 4.0 and 4.2, the burst at 4.5, the screen fade at 5.5; it ends at 6.5. The colours'
// own alpha bytes are never used.
class CWorldEnd : public CEffect {
 public:
  CWorldEnd(const D3DXVECTOR3& at, std::uint32_t main_colour, std::uint32_t second_colour, float end_scale);
  bool Update(double dt) override;

  int stage = 0;  // 1 once the rays began
  double length = 3.0;
  D3DXVECTOR3 position;
  float scale;
  std::uint32_t colour;
  std::uint32_t colour2;

 private:
  void gather(double h, double h2);
  void collapse() const;
  void burst() const;
};

}  // namespace efEffect
