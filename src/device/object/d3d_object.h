// D3DObject: a loaded X model — its frame hierarchy with mesh containers, and its animation
// controller when the file has animation sets — held through a reference count. Objects live in a
// process-wide list where FindD3DObject finds them by file name. A duplicate shares the hierarchy
// (frames, containers, materials, textures) with the object it was made from but plays its own
// animation: every object keeps its own frame matrices and its own skinned copies of the skinned
// containers, so duplicates show their own poses.
//
// The model's frames are posed by the controller's local matrices; each frame's combined matrix is
// its local matrix × its parent's combined matrix, the root's parent being the root transform.
// Skinned containers are drawn from the object's skinned copy under an identity world, their bone
// matrices already holding the frames' combined matrices.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "device/mesh/d3dx_animation.h"
#include "device/object/d3d_mesh.h"
#include "platform/counted_object.h"
#include "platform/counted_ref.h"

class D3DObject;

// Flag word bits.
constexpr DWORD kD3DObjectUpdateFrames = 0x4;     // recompute the combined matrices at the next update
constexpr DWORD kD3DObjectPlayOnce = 0x10000000;  // the playing set holds at its end

using D3DObjectReleaseCallback = void (*)(D3DObject* object);
// Called at each end of the playing set with the object and the callback's value.
using D3DObjectEndCallback = void (*)(D3DObject* object, void* value);
// Visits a mesh container; 0 stops the walk.
using MeshContainerVisitor = int (*)(D3DObject* object, D3DXFRAME* frame, D3DMesh* container, void* value);

namespace d3dobject {
struct Hierarchy;
struct SkinCopy;
}  // namespace d3dobject

class D3DObject final : public CountedObject<> {
 public:
  // Loads the X file at `path` (loose or in an archive) into a new object with one reference;
  // logs "D3DObject::Load: <path>: <reason>" and answers a failure otherwise.
  static HRESULT Load(D3DObject** out, const char* path);
  // The same from the bytes of a file, `path` naming it (and the folder its textures are in).
  static HRESULT LoadFromMemory(D3DObject** out, const void* data, std::size_t size, const char* path,
                                IDirect3DDevice9* device);
  // A new object with one reference on the same hierarchy, its controller a clone of the source's
  // (same set, time and tracks), its transform and root transform copied, its callbacks empty.
  static D3DObject* Duplicate(D3DObject* source);

  // Adds `dt` to the clock and advances the controller in whole steps of 1/30 s, then the rest,
  // calling the end callback at each end of the playing set; then poses the frames' local matrices.
  // Nothing but the clock without a controller.
  static void AdvanceTime(D3DObject* object, double dt);

  // Starts set `set` on the other track from its beginning, fading over `fade` seconds (at once when
  // 0). Negative when there is no controller or no such set.
  HRESULT SetAnimation(int set, double fade);
  HRESULT SetAnimationByName(const char* name, double fade);
  // The period of the named set in seconds; negative for an unknown name.
  double GetAnimationPeriod(const char* name) const;
  // The playing set (-1 for none), its time inside the set and its period.
  int AnimationSet() const;
  double AnimationTime() const;
  double AnimationPeriod() const;

  // Queues the software skinning of a skinned container on the worker pool (it starts at once while
  // the deferral depth is 0, else waits for RunObjectWorkers), or skins it now when the workers are
  // off. Nothing for a container without skin weights.
  static HRESULT QueueSkinning(D3DObject* object, D3DMesh* container);

  // Calls `visit` on every mesh container from `frame` (null: the root) on — a frame's containers,
  // then its children, then its following siblings — until it answers 0. Answers 0 when stopped,
  // else 1.
  int ForEachMeshContainer(MeshContainerVisitor visit, void* value, D3DXFRAME* frame = nullptr);

  // The frame matrices of this object, by frame.
  const D3DXMATRIX& LocalMatrix(const D3DXFRAME* frame) const;
  const D3DXMATRIX& CombinedMatrix(const D3DXFRAME* frame) const;
  const D3DXMATRIX& CombinedMatrixAt(int frame) const { return combined_[frame]; }
  void SetLocalMatrix(const D3DXFRAME* frame, const D3DXMATRIX& m);
  // Recomputes every combined matrix from the root transform.
  void UpdateFrames();

  // The mesh to draw for a container: the object's skinned copy when it is skinned, else its mesh.
  ID3DXMesh* DrawingMesh(const D3DMesh* container) const;

  // The transform the effects place an object with: position, scale and turn about y, or a whole
  // world matrix. Every write marks the world changed (flag 0x4).
  void SetPosition(const D3DXVECTOR3& p);
  void SetScale(const D3DXVECTOR3& s);
  void SetTurn(float radians);
  void SetWorldMatrix(const D3DXMATRIX& world);
  const D3DXMATRIX& WorldMatrix() const { return world_; }
  // Advances the animation by dt; when the world was marked changed, rebuilds the world matrix as
  // the root transform; recomputes the frames and queues the skinning of skinned containers.
  HRESULT Update(double dt);
  // Draws every container with its frame's world, materials and textures under the current states.
  HRESULT Render();

  D3DXFRAME* Root() const;
  ID3DXAnimationController* Controller() const { return controller_.get(); }
  std::size_t FrameCount() const;

  std::string path;  // the full path it was loaded from
  std::string name;  // the file name FindD3DObject compares
  D3DXMATRIX root_transform;
  DWORD flags = 0;
  void* info = nullptr;  // the model instances' record of the object
  D3DObjectReleaseCallback release_callback = nullptr;
  D3DObjectEndCallback end_callback = nullptr;
  void* end_value = nullptr;
  double clock = 0;  // seconds advanced in all

  // For the skinning workers.
  d3dobject::SkinCopy* SkinSlot(const D3DMesh* container) const;

 private:
  friend HRESULT SkinMeshContainer(D3DObject* object, D3DMesh* container);
  friend void UpdateFrameMatrices(D3DObject* object, D3DXFRAME* frame, const D3DXMATRIX* parent);
  D3DObject();
  ~D3DObject() override;
  void Pose();
  void Step(double dt);

  std::shared_ptr<d3dobject::Hierarchy> hierarchy_;
  CountedRef<ID3DXAnimationController> controller_;
  int track_ = 0;  // the track of the playing set
  std::vector<D3DXMATRIX> local_, combined_;
  std::vector<std::unique_ptr<d3dobject::SkinCopy>> skins_;  // by container number
  D3DXVECTOR3 position_{0, 0, 0}, scale_{1, 1, 1};
  float turn_ = 0;
  bool whole_world_ = false;
  D3DXMATRIX world_;
};

// The loaded object whose file name equals `name` (its file-name part; compared without case), or
// null. Takes no reference.
D3DObject* FindD3DObject(const char* name);
// Renames the object (its path and, from it, the file name FindD3DObject compares).
HRESULT SetD3DObjectPath(D3DObject* object, const char* name);
// Objects in the list now.
std::size_t D3DObjectCount();

// The steps D3DObject::AdvanceTime advances a controller by for `dt`: whole steps of 1/30 s, then
// the rest; a negative dt is one step; none for 0 or a dt that is not finite. At most a minute of
// whole steps is taken, the rest going in the last step, so that a huge dt cannot stall a frame.
std::vector<double> AnimationSteps(double dt);

// The upper-cased copy of a set name, the key of a model's set map.
std::string NormalizeAnimationName(const char* name);

// The frame whose name ends with `name` (`suffix`), or equals it (otherwise), compared without case:
// the frame itself, then its children, then its following siblings, depth first. Null when none.
D3DXFRAME* FindFrame(D3DXFRAME* frame, const char* name, bool suffix = true);

// The object's combined matrix of `frame` and of its children and following siblings: the frame's
// local matrix × `parent`.
void UpdateFrameMatrices(D3DObject* object, D3DXFRAME* frame, const D3DXMATRIX* parent);

// Sets the device's world transform (and its kept copy) for drawing the container: identity for a
// skinned container, else the frame's combined matrix.
HRESULT SetMeshContainerWorld(D3DObject* object, D3DXFRAME* frame, D3DMesh* container);

// Skins the container's copy for the object now from its bones' combined matrices; nothing for a
// container without skin weights.
HRESULT SkinMeshContainer(D3DObject* object, D3DMesh* container);
