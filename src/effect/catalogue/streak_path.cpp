/*
 * Sets up a streak its caller has already built: `from` only gives the axis, so it must match
 * where the quad was made.
 */
#include "effect/catalogue/streak_path.h"

#include "effect/toolkit_support.h"

namespace sorvane::effect::catalogue {

void fly_streak(CPrimitive& streak, const D3DXVECTOR3& from, const D3DXVECTOR3& to) {
  toolkit::move_to(&streak, to, ease_linear);
  const D3DXVECTOR3 along = to - from;
  D3DXVec3Normalize(&streak.axis, &along);
  streak.orient = true;
  streak.face = true;
  toolkit::alpha_fade(&streak, 0.2f, 0.8f);
}

}  // namespace sorvane::effect::catalogue
