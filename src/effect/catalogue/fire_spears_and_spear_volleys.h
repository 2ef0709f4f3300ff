// Flying weapons of the battle's skills: a spear or sword picture that rises from the start point to a
// middle point, hangs there, then strikes down onto the end point, where it can leave impact rings and
// a fire. One is thrown by ids 436, 448 and 449, a fan of nine burning spears by 439, volleys of 30 and
// 60 spears and swords by 438 and 440; 437 is the hit burst of such a strike and throws nothing.
#pragma once

#include <cstdint>
#include <memory>

#include "effect/billboard.h"
#include "effect/billboard_kinds.h"
#include "effect/effect.h"
#include "platform/d3dx9_math.h"

namespace efEffect {

// Appended to the registry on layer 2. It owns its picture (an 8-cell strip standing along the strike
// direction and turned about it toward the camera), advances it by hand and draws it alone. A spear
// with a trail start of 0 or more trails fire smoke from then on (every 0.15 s, every 0.025 s while it
// strikes) and ends in a fire; without, it ends in the burst of id 17 when it has a fire size.
class CFireSpear : public CEffect {
 public:
  CFireSpear(const char* texture, const D3DXVECTOR3& start, const D3DXVECTOR3& middle, const D3DXVECTOR3& end,
             float picture_size, float fire, int rings, double rise, double hang, double strike, double trail_from);
  bool Update(double dt) override;
  bool Draw() override;

  // Where the spear is at time r: rising from the start to the middle, hanging there, then striking
  // from the middle to the end.
  D3DXVECTOR3 PathPoint(double r) const;
  // The impact rings at the middle point, `d` seconds late: a "circle_04" flash across the strike and
  // five "wind_00" rings of the colour.
  void SpawnRingBurst(double d, std::uint32_t colour) const;

  double total;        // D = t1 + t2 + t3
  double trail_start;  // w; below 0 no trail
  float rise_end;      // p1 = t1 / D
  float strike_start;  // p2 = (t1 + t2) / D
  D3DXVECTOR3 start;
  D3DXVECTOR3 middle;
  D3DXVECTOR3 end;
  D3DXVECTOR3 strike_direction;
  float size;
  float fire_size;
  int ring_count;
  bool trails;
  std::unique_ptr<CPRSprite> picture;  // null when it could not be made
};

}  // namespace efEffect

namespace sorvane::effect::catalogue {

// Draws an owned picture alone in world space: lighting off and the world transform the identity (on
// the device and in the application's copy), lighting put back after.
void draw_owned_picture(CBillboard& picture);

}  // namespace sorvane::effect::catalogue
