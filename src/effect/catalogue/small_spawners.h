// Small one-shot effects made of existing pieces, keeping nothing: an explosion (id 1), the dust a
// figure kicks up (2) and the smoke at a point (3), two coloured combo bursts with a ball shower (7,
// 8) and two near fires (60, 215). The battle's figures raise the dust and smoke directly, through the
// runtime's SpawnDustPuffs and SpawnSmokeAt, whose bodies these are.
#pragma once

#include "platform/d3dx9_math.h"

class CBillboard;
namespace efEffect {
class CSmoke;
}  // namespace efEffect

namespace sorvane::effect {

// Two white puffs a quarter of the size above the point, the second smaller and beside it: the second,
// or null when it was not made (or the request is not finite, with a line).
CBillboard* dust_puffs(const D3DXVECTOR3& position, float size);
// A ring of white smoke a quarter of the size above the point, started 0.4 s into its course: the
// smoke, or null when it was not made (or the request is not finite, with a line).
efEffect::CSmoke* smoke_at(const D3DXVECTOR3& position, float size);

}  // namespace sorvane::effect
