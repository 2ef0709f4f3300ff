// Paper talismans thrown onto a point (ids 640 to 642: one, two or three), which take hold with a glow
// or drop away, and the capture picture (id 586): two rings turning opposite ways on the ground under
// two showers of sparks, each tinted by a colour kind 1 to 7.
#pragma once

#include <cstdint>

#include "effect/effect.h"
#include "platform/d3d9/device.h"
#include "platform/d3dx9_math.h"

// The colours of the talismans and of the capture by kind (any other kind: the last entry).
D3DCOLOR talisman_colour(int kind);
D3DCOLOR capture_colour(int kind);

// One talisman thrown after the delay; it takes hold when `holds`, else it falls. The moment it comes
// to rest: delay + 0.7.
double SpawnTalisman(const D3DXVECTOR3& position, int kind, float size, bool holds, double delay);
// Sixty glints settling into the circle of the size and sixty streaks flowing into its rim, one pair
// every 0.01 s after the delay.
void SpawnCaptureSparks(const D3DXVECTOR3& position, D3DCOLOR colour, float size, double delay);

namespace efEffect {

// A flat "s_ring0" ring laid every 0.1 s, turned by the time × the spin, until its life.
class CHokaku : public CEffect {
 public:
  CHokaku(const D3DXVECTOR3& at, D3DCOLOR ring_colour, float spin_rate, double life_time, float ring_size);
  bool Update(double dt) override;

  double life;
  D3DXVECTOR3 position;
  float size;
  D3DCOLOR colour;
  float spin;
};

}  // namespace efEffect
