// tolvenn::CModelObj: a character of the 3D scene shown as an X model with named animations. The
// model follows the object's own clock (neither the global model clock nor the models' common
// advance), is placed from the object's scale, angles about its pivot and position every update, and
// takes the object's alpha; its own vertex colours stay.
#pragma once

#include <string>

#include "field/field_map.h"
#include "field/scene_object.h"
#include "platform/counted_ref.h"

namespace tolvenn {

class CModelObj : public CObject {
 public:
  CModelObj();
  ~CModelObj() override;

  void Unload() override;
  // The mesh at `path` (a relative path in the mesh folder) with its material extension, under the
  // "FieldReduce" divisor; false when it does not load.
  bool Load(const char* path) override;
  void ClearMotion() override;
  void SetMotion(const char* name, bool loop, double dt) override;
  double GetMotionLength(const char* name) override;
  void Update(double dt) override;

  // Leaves the global model clock to the other models (the factory's last step).
  void FollowOwnClock();

  CModel* model() const { return map_ ? map_->model : nullptr; }
  const std::string& motion_name() const { return motion_name_; }

 private:
  CountedRef<CFieldMap> map_;
  std::string motion_name_;
  std::string requested_motion_;
};

// Loads the mesh at `path` into `map` as a scene object loads it: under the "FieldReduce" divisor, from
// SceneMeshPath, with the material extension beside it when asked. The model, or null.
CModel* LoadSceneMesh(CFieldMap& map, const char* path, bool with_extension, SFieldDefine* define,
                      const D3DXMATRIX* matrix, bool unique);

// The path a scene object loads a mesh from: a relative name in the mesh folder with ".x" (an
// absolute one as it is), confined to the game's folders; empty when refused.
std::string SceneMeshPath(const char* path);

}  // namespace tolvenn
