// A streak quad on its way: it flies in a straight line from where it was made to a point, standing
// along that path and turning about it toward the camera, fading in over the first fifth of its life
// and out from four fifths.
#pragma once

#include "effect/billboard_kinds.h"
#include "platform/d3dx9_math.h"

namespace sorvane::effect::catalogue {

void fly_streak(CPrimitive& streak, const D3DXVECTOR3& from, const D3DXVECTOR3& to);

}  // namespace sorvane::effect::catalogue
