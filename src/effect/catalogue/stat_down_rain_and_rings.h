// Small status and field effects on one unit or one cell: the stat-down rain (sixty thin streaks falling
// through a unit in the colour of the lowered stat), the wind vortex (two helices of orbiting wind
// quads winding up and down a column), the thunder ball, the spider webs and the web net, and the
// ground rings that spiral in, shrink or pulse.
#pragma once

#include <cstdint>

#include "effect/effect.h"
#include "platform/d3dx9_math.h"

// 1 until 0.2, falling to 0 by 0.6, then 0.
float ease_hold_fall(double x);
// 0 until 0.65, then rising to 1.
float ease_tail_ramp(double x);
// 0 until 0.3, then rising to 1.
float ease_delayed_ramp(double x);
// 0 until 0.2, up to 1 and back to 0 by 0.6, up to 1 again by 0.8, then 1.
float ease_pulse_settle(double x);

namespace efEffect {

// Registered on layer 16: a streak every 0.015 s until the sixtieth.
class CDowner : public CEffect {
 public:
  CDowner(const D3DXVECTOR3& position, std::uint32_t colour, float height, float radius);
  // Later streaks fall round the new point.
  void SetPosition(const D3DXVECTOR3* position) override;
  bool Update(double dt) override;

  static constexpr int kStreaks = 60;

  D3DXVECTOR3 centre;
  float height;
  float radius;
  std::uint32_t colour;
  int streaks = 0;
};

}  // namespace efEffect

// One flat "wind_00" quad circling the centre at the radius, four turns a second, changing its size
// from k to k_end and spinning once a second, after the delay: whether it was made.
bool SpawnOrbitWind(const D3DXVECTOR3& centre, float size, float end_size, float radius, float start_angle, double life,
                    double delay);
// Two helices of sixty orbiting winds each up and down a column of the height, widest at half height;
// then its cues, after the delay.
void SpawnWindVortex(const D3DXVECTOR3& position, float size, float height, double delay);
