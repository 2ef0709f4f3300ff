/*
 * Loads or shares a map model, measures its bounding box, and writes alpha into its mesh
 * containers. The setters record the wanted alpha and pass through Apply, which does nothing until
 * a model is held. A gradient also needs the box that Load fills.
 */
#include "effect/effect_mesh.h"

#include <algorithm>
#include <cfloat>
#include <string>

#include "app/files/path_table.h"
#include "field/field_map.h"
#include "field/model.h"
#include "field/xfile_extend.h"

namespace {

float component(const D3DXVECTOR3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

}  // namespace

bool EffectMesh::Load(const char* name, int kind, bool is_private) {
  const std::string path = MakeFilePath(kind, "%s", name ? name : "");
  // Clears model, so a null model after the lookup means that nothing was shared and a load is
  // needed.
  Release();
  if (!is_private) {
    if (CFieldMap* loaded = CFieldMap::Find(path.c_str())) {
      loaded->AddRef();
      model = loaded;
    }
  }
  if (!model) {
    model = new CFieldMap();
    CXFileExtend* extension = CXFileExtend::CreateForMesh(path.c_str());
    model->LoadModel(path.c_str(), extension, nullptr, nullptr, false);
    delete extension;
    if (!model->model) {
      Release();
      return false;
    }
  }
  // Starts inside out, so that the first point measured replaces both corners.
  box_minimum = D3DXVECTOR3(FLT_MAX, FLT_MAX, FLT_MAX);
  box_maximum = D3DXVECTOR3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
  if (model->model && model->model->object)
    ComputeBoundingBoxMesh(model->model->object, model->model->object->Root(), &box_minimum, &box_maximum);
  return model->model != nullptr;
}

void EffectMesh::Release() {
  if (model) model->Release();
  model = nullptr;
}

void EffectMesh::SetAlpha(float alpha) {
  if (alpha_low == alpha && alpha_high == alpha) return;
  alpha_low = alpha_high = alpha;
  curve = nullptr;
  Apply();
}

void EffectMesh::SetAlphaRange(float low, float high) {
  if (alpha_low == low && alpha_high == high && curve == ease_linear && axis == 1) return;
  alpha_low = low;
  alpha_high = high;
  curve = ease_linear;
  axis = 1;
  Apply();
}

void EffectMesh::Apply() {
  if (!model || !model->model) return;
  auto visit = [](CModel*, D3DXFRAME*, D3DMesh* container, SModelSubset* subset, void* context) -> int {
    if (!container) return 1;  // a frame: go on to its containers
    if (subset) return 1;
    const EffectMesh& m = *static_cast<const EffectMesh*>(context);
    if (!m.curve) {
      // The cast truncates: 0.5 becomes 127.
      container->SetAlpha(static_cast<int>(std::clamp(m.alpha_low * 255.0f, 0.0f, 255.0f)));
      return 1;
    }
    const int a = std::clamp(m.axis, 0, 2);
    // Places a vertex by its share of the box: with y from 0 to 4, a vertex at y 1 has g 0.25, and
    // alphas 0.2 to 1.0 give it 0.4.
    const float low = component(m.box_minimum, a), span = component(m.box_maximum, a) - low;
    container->SetAlphaByPosition([&](const D3DXVECTOR3& p) {
      const float g = (component(p, a) - low) / span;
      return m.curve(g) * (m.alpha_high - m.alpha_low) + m.alpha_low;
    });
    return 1;
  };
  model->model->EnumFrames(visit, this);
}
