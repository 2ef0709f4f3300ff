/*
 * Keeps the list of live field maps and the one render state they share, and loads the maps'
 * models. During a load PrepareFieldMaterial collects flags and water figures in a FieldLoadInfo,
 * and AddToField merges them into the state if the mesh was not loaded already. The state follows
 * the list: the first map resets it, and the last one to go frees its resources.
 */
#include "field/field_map.h"

#include <strings.h>

#include <algorithm>

#include "field/field_material.h"
#include "field/material_effect.h"
#include "field/shadow_map.h"
#include "field/xfile_extend.h"

namespace {

std::vector<CFieldMap*>& Maps() {
  static std::vector<CFieldMap*> maps;
  return maps;
}

// The mean of the old and the new vector, or the new one when there was none.
void MergeWater(D3DXVECTOR3* global, const D3DXVECTOR3& fresh, bool had) {
  *global = had ? (*global + fresh) * 0.5f : fresh;
}

// The first load of a mesh adds its features and its water plane to the field.
void AddToField(const FieldLoadInfo& info) {
  FieldRenderState& state = GetFieldRenderState();
  state.flags |= info.subset_flags | field_flag::kFirstLoad;
  if (info.count == 0) return;
  // x and z are sums and are averaged, while y is already an extreme: two subsets at x 10 and 30
  // give 20.
  const auto n = static_cast<float>(info.count);
  const D3DXVECTOR3 top(info.top.x / n, info.top.y, info.top.z / n);
  const D3DXVECTOR3 point(info.bottom.x / n, info.bottom.y, info.bottom.z / n);
  D3DXVECTOR3 normal(0, 1, 0);
  if (D3DXVec3LengthSq(&info.normal) > 0) D3DXVec3Normalize(&normal, &info.normal);
  const bool had = D3DXVec3LengthSq(&state.water_normal) > 0;
  MergeWater(&state.water_top, top, had);
  MergeWater(&state.water_point, point, had);
  MergeWater(&state.water_normal, normal, had);
  D3DXPlaneFromPointNormal(&state.water_plane, &state.water_point, &state.water_normal);
}

}  // namespace

// Defaulted here because the unique_ptr members need the complete types, which the header only
// declares.
FieldRenderState::FieldRenderState() = default;
FieldRenderState& FieldRenderState::operator=(FieldRenderState&&) noexcept = default;
FieldRenderState::~FieldRenderState() = default;

void FieldRenderState::ReleaseResources() {
  for (D3DTexture*& t : textures) {
    if (t) t->Release();
    t = nullptr;
  }
  shadow_map.reset();
  effect_holder.reset();
}

FieldRenderState& GetFieldRenderState() {
  static FieldRenderState state;
  return state;
}

CFieldMap::CFieldMap() {
  if (Maps().empty()) {
    FieldRenderState& state = GetFieldRenderState();
    // The textures are raw pointers, so assigning a fresh state without this release would leak
    // their references.
    state.ReleaseResources();
    state = FieldRenderState{};
  }
  Maps().push_back(this);
}

CFieldMap::~CFieldMap() {
  if (model) model->Release();
  model = nullptr;
  auto& maps = Maps();
  maps.erase(std::remove(maps.begin(), maps.end(), this), maps.end());
  if (maps.empty()) GetFieldRenderState().ReleaseResources();
}

const std::vector<CFieldMap*>& CFieldMap::List() { return Maps(); }

CFieldMap* CFieldMap::Find(const char* path) {
  if (!path) return nullptr;
  // A map has no model before its first load or after a failed one, hence the null checks.
  for (CFieldMap* map : Maps())
    if (map->model && map->model->object && strcasecmp(map->model->object->path.c_str(), path) == 0) return map;
  return nullptr;
}

CModel* CFieldMap::LoadModel(const char* path, CXFileExtend* extension, SFieldDefine* define, const D3DXMATRIX* matrix,
                             bool unique) {
  std::vector<SXFileMaterialEntry> saved;
  if (extension) saved = extension->entries;
  FieldLoadInfo info;
  info.extension = extension;
  info.define = define;
  // Looked up before the old model goes, so reloading the same path in this map counts as shared
  // and adds nothing twice.
  const bool shared = Find(path) != nullptr;
  if (model) model->Release();
  model = new CModel;
  const ModelSubsetCall previous = CModel::setup_callback;
  CModel::setup_callback = PrepareFieldMaterial;
  const HRESULT hr = model->Load(path, &info, matrix, unique);
  // The callback is static and shared by all loads, so it is put back after a failure too.
  CModel::setup_callback = previous;
  if (FAILED(hr)) {
    model->Release();
    model = nullptr;
  }
  if (!shared && model) AddToField(info);
  if (extension) extension->entries = std::move(saved);
  return model;
}
