/*
 * Loads an X model into a field map of its own and drives it as a scene object. Load fills the
 * map, SetMotion records the wanted motion, and Update compares that request with the motion last
 * started, switches if they differ, then places the model, passes on the alpha and moves its
 * clock. Until a load succeeds there is no model, and the calls that need one do nothing or return
 * zero.
 */
#include "field/model_object.h"

#include <memory>

#include "app/files/path_table.h"
#include "device/object/d3d_object.h"
#include "field/texture_reduce_scope.h"
#include "field/xfile_extend.h"

namespace tolvenn {
namespace {

// The top four bits of the object's flag word belong to the animation; 0x10000000 plays it once.
constexpr DWORD kAnimationFlags = 0xF0000000u;
constexpr double kMotionFade = 0.2;

int GiveAlpha(D3DObject*, D3DXFRAME*, D3DMesh* container, void* value) {
  return SUCCEEDED(container->SetAlpha(*static_cast<int*>(value))) ? 1 : 0;
}

void NoSubsetUpdate(CModel*, D3DXFRAME*, D3DMesh*, SModelSubset*, void*, double) {}

// Gives every subset the update that does nothing.
int QuietSubsets(CModel*, D3DXFRAME*, D3DMesh*, SModelSubset* subset, void*) {
  // The walk also visits frames, for which there is no subset.
  if (subset) subset->update = NoSubsetUpdate;
  return 1;
}

}  // namespace

std::string SceneMeshPath(const char* path) { return path ? MakeFilePath(21, "%s", path) : std::string(); }

CModel* LoadSceneMesh(CFieldMap& map, const char* path, bool with_extension, SFieldDefine* define,
                      const D3DXMATRIX* matrix, bool unique) {
  // Must stay in scope until LoadModel returns, so that the divisor applies to the textures loaded
  // there.
  TextureReduceScope reduce("FieldReduce");
  const std::string full = SceneMeshPath(path);
  if (full.empty()) return nullptr;
  std::unique_ptr<CXFileExtend> extension(with_extension ? CXFileExtend::CreateForMesh(full.c_str()) : nullptr);
  return map.LoadModel(full.c_str(), extension.get(), define, matrix, unique);
}

CModelObj::CModelObj() : CObject("tolvenn::CModelObj") { body.kind = SObjectBody::kModel; }

CModelObj::~CModelObj() = default;

void CModelObj::Unload() { map_.reset(); }

// The old map goes first, so a failed load leaves the object empty. The private copy is needed
// because Update writes the root transform, alpha and subset updates into data that models on one
// object share.
bool CModelObj::Load(const char* path) {
  Unload();
  auto map = CountedRef<CFieldMap>::Adopt(new CFieldMap);
  CModel* model = LoadSceneMesh(*map, path, true, nullptr, nullptr, true);
  if (!model) return false;
  map_ = std::move(map);
  // Update advances this model itself; with the flag left on, the common advance would move its
  // clock as well.
  model->flags &= static_cast<std::uint8_t>(~kModelAdvanced);
  return true;
}

void CModelObj::FollowOwnClock() {
  if (CModel* m = model()) m->flags &= static_cast<std::uint8_t>(~kModelGlobalClock);
}

// The request stays, so the next Update starts it again, without a fade.
void CModelObj::ClearMotion() { motion_name_.clear(); }

// A null or empty name requests nothing, and the running animation stays.
void CModelObj::SetMotion(const char* name, bool loop, double dt) {
  requested_motion_ = name ? name : "";
  if (CModel* m = model(); m && m->object) {
    m->object->flags &= ~kAnimationFlags;
    if (!loop) m->object->flags |= kD3DObjectPlayOnce;
  }
  Update(dt);
}

double CModelObj::GetMotionLength(const char* name) {
  CModel* m = model();
  return m && m->object ? m->object->GetAnimationPeriod(name) : 0.0;
}

void CModelObj::Update(double dt) {
  CModel* m = model();
  if (!(flags & object_flag::kUpdated) || !m || !m->object) return;
  D3DObject* object = m->object;
  // Time never runs backwards: at speed 2, a dt of 0.5 gives 1.0 and a dt of -0.5 gives 0.
  const double step = speed * (dt < 0.0 ? 0.0 : dt);

  if (object->Controller() && !requested_motion_.empty() &&
      (motion_name_.empty() || requested_motion_ != motion_name_)) {
    object->SetAnimationByName(requested_motion_.c_str(), motion_name_.empty() ? 0.0 : kMotionFade);
    if (step > 0.0) m->AdvanceTime(step, this);
    motion_name_ = requested_motion_;
  }

  // A scene object's subsets run no update of their own (a "@trans" subset does not fade here).
  m->EnumFrames(QuietSubsets, this);

  // Scaling, then the turn about the pivot and the move to the shown position.
  D3DXMATRIX scaling, placement, world;
  // Scaled apart because the affine call takes only one factor for all axes.
  D3DXMatrixScaling(&scaling, scale.x * body.body_scale, scale.y * body.body_scale, scale.z * body.body_scale);
  D3DXQUATERNION turn;
  D3DXQuaternionRotationYawPitchRoll(&turn, angles.y, angles.x, angles.z);
  const D3DXVECTOR3 shown = position + offset + D3DXVECTOR3(0.0f, body.height_offset, 0.0f);
  D3DXMatrixAffineTransformation(&placement, 1.0f, &pivot, &turn, &shown);
  D3DXMatrixMultiply(&world, &scaling, &placement);
  m->world = world;
  object->root_transform = m->DrawingWorld();
  object->flags |= kD3DObjectUpdateFrames;

  // Only the alpha reaches the model; its own vertex colours stay.
  int alpha = static_cast<int>(static_cast<DWORD>(colour) >> 24);
  // The top byte: 0x80FFFFFF gives 128. The unsigned cast keeps a set top bit from turning the
  // result negative.
  object->ForEachMeshContainer(GiveAlpha, &alpha);

  m->AdvanceTime(step, this);
}

}  // namespace tolvenn
