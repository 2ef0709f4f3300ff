// The path of a shot that flies from a start over a middle point to an end: two quadratic curves
// joined at the middle, whose shared tangent there is parallel to end − start, so that the motion is
// smooth through it; and what an arrow leaves behind as it flies with its glow.
#pragma once

#include "platform/d3dx9_math.h"

class CBillboard;
class D3DObject;

namespace sorvane::effect::catalogue {

// The point of the flight at `along` (0 the start, 0.5 the middle, 1 the end).
D3DXVECTOR3 flight_point(const D3DXVECTOR3& start, const D3DXVECTOR3& middle, const D3DXVECTOR3& end, double along);
// Where the flight heads at `along`: the current curve from its parameter to a tenth of it further
// (past its end when near it), not normalised; zero where the flight does not move.
D3DXVECTOR3 flight_step(const D3DXVECTOR3& start, const D3DXVECTOR3& middle, const D3DXVECTOR3& end, double along);

// One batch of a glowing arrow's trail at the point: a shrinking blue glow and two crosses thrown
// forward along the unit heading, falling and flickering out.
void spawn_glow_trail(const D3DXVECTOR3& at, const D3DXVECTOR3& heading, float size);

// Draws a flying shot at the world matrix: its mesh (when it has one) unlit, then its glow (when it
// has one) at the matrix's origin, through walls unless the glow lies on layer 0.
void draw_flying_shot(D3DObject* mesh, CBillboard* glow, const D3DXMATRIX& world);

}  // namespace sorvane::effect::catalogue
