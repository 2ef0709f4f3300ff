/*
 * Loads go through a field map cached by mesh path, and the resulting models are kept for drawing
 * and for one merge into batches. The definition is passed to every LoadModel call, so it is read
 * or defaulted before the first load; the merge follows the last.
 */
#include "field/floor_field.h"

#include <memory>

#include "app/files/file_access.h"
#include "app/files/path_table.h"
#include "field/xfile_extend.h"

namespace sorvane::field {

namespace {
// The map meshes' kind of path.
constexpr int kMapMeshKind = 22;
}  // namespace

floor_field_t::~floor_field_t() {
  batches_.reset();
  for (CModel* m : models_) m->Release();
  for (CFieldMap* map : maps_) map->Release();
}

std::string floor_field_t::mesh_path(const std::string& name) { return MakeFilePath(kMapMeshKind, "%s", name.c_str()); }

bool floor_field_t::file_exists(const std::string& path) { return LocateFileW(path) != 0; }

bool floor_field_t::read_environment(const std::string& path) { return define_.Load(path); }

void floor_field_t::default_environment(float pitch, float distance, float fov) {
  define_ = SFieldDefine();
  define_.camera.values[4] = pitch;
  define_.camera.values[5] = distance;
  define_.perspective.values[0] = fov;
}

bool floor_field_t::load_models(const std::string& path, std::span<const D3DXMATRIX> worlds) {
  // The lookup inserts a null entry for a new path, and the assignment below fills it through this
  // reference.
  CFieldMap*& map = by_path_[path];
  if (!map) {
    map = new CFieldMap;
    maps_.push_back(map);
  }
  const std::unique_ptr<CXFileExtend> extension(CXFileExtend::CreateForMesh(path.c_str()));
  bool ok = true;
  for (const D3DXMATRIX& world : worlds) {
    CModel* model = map->LoadModel(path.c_str(), extension.get(), &define_, &world, false);
    // A failed load ends the loop; the models placed before it stay in models_ and are released
    // with the floor.
    if (!model) {
      ok = false;
      break;
    }
    model->AddRef();
    models_.push_back(model);
  }
  return ok;
}

void floor_field_t::merge_static_models() {
  batches_.reset();
  batches_ = std::make_unique<model_batches_t>(models_);
}

}  // namespace sorvane::field
