// Where an effect puts the mesh it shows: the mesh's world matrix scaled, turned about the vertical and
// moved to a point, its frames combined again under it before the next draw.
#pragma once

#include "effect/effect_mesh.h"
#include "platform/d3dx9_math.h"

namespace sorvane::effect::catalogue {

// Nothing while the mesh holds no model.
void place_effect_mesh(EffectMesh& mesh, const D3DXVECTOR3& scale, float turn, const D3DXVECTOR3& at);

}  // namespace sorvane::effect::catalogue
