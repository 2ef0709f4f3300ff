// Flying projectiles: a thrown or shot object flying from an attacker to a target over a curved path,
// spinning about its own axis: an arrow (id 19), a glowing arrow leaving a sparkling trail (id 68) and
// an arrow that bursts on impact (id 73). None of them is kept by a requester.
#pragma once

#include <memory>

#include "effect/billboard.h"
#include "effect/effect.h"
#include "effect/effect_assets.h"
#include "platform/d3dx9_math.h"

namespace efEffect {

// Registered on layer 5 for the glowing arrow, else 0, and draws its mesh itself. Kinds: 0 to 2 the
// arrow "arrow01" (1 with a glow and a trail, 2 bursting at the end), 3 the knife "kunai", 4 the
// throwing star "syuriken" (flying along its z axis, spinning flat), 5 the rock "rock01", 6 to 9 a
// picture of the "throw" atlas. A kind outside 0 to 9 logs and makes nothing. It rests 0.2 s at the
// end (the bursting arrow ends at its impact).
class CProjectile : public CEffect {
 public:
  CProjectile(int projectile_kind, const D3DXVECTOR3& start, const D3DXVECTOR3& middle, const D3DXVECTOR3& end,
              float projectile_size, double flight);
  bool Update(double dt) override;
  bool Draw() override;

  // How far along its flight it is at t, at most 1 (1 at once for a flight of no time).
  double along(double t) const;

  int kind;
  double flight_time;  // 0 for a time that is negative, infinite or not a number (with a line)
  D3DXVECTOR3 start_point;
  D3DXVECTOR3 middle_point;
  D3DXVECTOR3 end_point;
  float size;
  D3DObjectPtr mesh;  // null when its model does not load
  float lift = 0.0f;
  D3DXMATRIX world;
  std::unique_ptr<CBillboard> glow;  // drawn at the model's origin, never updated
  // The last heading it had (up before the first): a flight that stands still keeps it.
  D3DXVECTOR3 heading{0.0f, 1.0f, 0.0f};
};

}  // namespace efEffect
