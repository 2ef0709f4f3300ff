#include "effect/catalogue/mesh_placement.h"

#include "device/object/d3d_object.h"
#include "field/field_map.h"
#include "field/model.h"

namespace sorvane::effect::catalogue {

void place_effect_mesh(EffectMesh& mesh, const D3DXVECTOR3& scale, float turn, const D3DXVECTOR3& at) {
  CModel* model = mesh.model ? mesh.model->model : nullptr;
  if (!model) return;
  D3DXMATRIX s, r, t;
  D3DXMatrixScaling(&s, scale.x, scale.y, scale.z);
  D3DXMatrixRotationY(&r, turn);
  D3DXMatrixTranslation(&t, at.x, at.y, at.z);
  // The model's own frames go under this world matrix when its frames are next combined.
  model->world = s * r * t;
  if (model->object) model->object->flags |= kD3DObjectUpdateFrames;
}

}  // namespace sorvane::effect::catalogue
