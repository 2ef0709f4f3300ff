// The 3D field a dungeon floor dresses itself in: its field definition, one field map per mesh path
// (so the first load of a mesh sets the field's features and water plane, and the shared objects
// live as long as the floor) and the placed models, each held by a reference.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "field/field_define.h"
#include "field/field_map.h"
#include "field/model_batches.h"
#include "stratum/scenery_field.h"

namespace sorvane::field {

class floor_field_t : public stratum::scenery_field_t {
 public:
  floor_field_t() = default;
  ~floor_field_t() override;
  floor_field_t(const floor_field_t&) = delete;
  floor_field_t& operator=(const floor_field_t&) = delete;

  // A path of the map-mesh kind.
  std::string mesh_path(const std::string& name) override;
  bool file_exists(const std::string& path) override;
  bool read_environment(const std::string& path) override;
  // The default definition with the camera pitch, the camera distance and the vertical field of view.
  void default_environment(float pitch, float distance, float fov) override;
  // One model per world matrix through the path's map, with the material text read once per path.
  bool load_models(const std::string& path, std::span<const D3DXMATRIX> worlds) override;

  // Merges the placed models' static subsets for drawing (once the floor has loaded them all); the
  // merged meshes go with the floor.
  void merge_static_models();
  // The merged subsets' meshes; null before the merge.
  const model_batches_t* batches() const { return batches_.get(); }

  SFieldDefine& define() { return define_; }
  const std::vector<CModel*>& models() const { return models_; }
  // The first map made, the one the field is drawn with; null before any load.
  CFieldMap* first_map() const { return maps_.empty() ? nullptr : maps_.front(); }

 private:
  SFieldDefine define_;
  std::vector<CFieldMap*> maps_;               // one reference each, in order of first use
  std::map<std::string, CFieldMap*> by_path_;  // the same maps by mesh path
  std::vector<CModel*> models_;                // one reference each
  std::unique_ptr<model_batches_t> batches_;   // over models_, gone before them
};

}  // namespace sorvane::field
