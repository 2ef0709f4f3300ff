// The stab of hit thrust 2: cones flare behind the hit point, rings race along the thrust and thin
// tubes shoot out, orange or blue; and the bubble poison, animated bubbles sprayed from a point along a
// direction for a second. Other effects construct the stab themselves.
#pragma once

#include <cstdint>

#include "effect/catalogue/cone_rings.h"
#include "effect/effect.h"
#include "platform/d3dx9_math.h"

namespace efEffect {

// Cones once at 0.005 s, a racing ring per 0.045 s, a tube and a ring flash per 0.035 s while fewer
// than four tubes were made when an update began; ends at 0.35 s. Registered on layer 16.
// Plays "ef704" and "ef933" as it is made.
class CHitThrust2 : public sorvane::effect::catalogue::CThrustStab {
 public:
  CHitThrust2(const D3DXVECTOR3& position, const D3DXVECTOR3& direction, float width, bool blue);
};

// Ten "bubble_00" sprites per 0.1 s flung along the direction (turned by the orientation, identity for
// a direction along y), each drifting out to 0.8 to 1.2 sizes; ends at 1 s. Registered on layer 16.
class CBubblePoison : public CEffect {
 public:
  CBubblePoison(const D3DXVECTOR3& position, const D3DXVECTOR3& direction, float size, D3DCOLOR colour);
  bool Update(double dt) override;

  D3DXVECTOR3 position;
  D3DXVECTOR3 direction;
  float size;
  D3DCOLOR colour;
  D3DXMATRIX orientation;
};

}  // namespace efEffect
