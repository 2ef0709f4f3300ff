/*
 * Loads X models into a hierarchy shared by duplicates, and animates, skins and draws each object
 * with matrices of its own. Loading numbers the frames and containers depth first; local_,
 * combined_ and skins_ are indexed by those numbers. Each Update steps the animation, evaluates it
 * into local_, multiplies down the tree into combined_ and queues one skinning job per skinned
 * container. Render settles the queued jobs before it draws the skinned copies. A copy's lock
 * guards its mesh, bones and pending flag between the main thread and the workers.
 */
#include "device/object/d3d_object.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <new>

#include "app/files/file_access.h"
#include "core/log.h"
#include "device/d3d/d3d_application.h"
#include "device/object/object_workers.h"

namespace d3dobject {

// What duplicates share: the frames and containers, and the compiled animation sets.
struct Hierarchy {
  // Also the first entry of frames, so it is not freed separately.
  D3DFrame* root = nullptr;
  std::vector<D3DFrame*> frames;  // by number
  std::vector<D3DMesh*> containers;
  std::shared_ptr<const mesh::AnimationLibrary> animation;

  // Runs when the last object sharing the hierarchy lets go of it. The flat lists hold each node
  // once, so no tree walk is needed.
  ~Hierarchy() {
    for (D3DMesh* c : containers) delete c;
    for (D3DFrame* f : frames) {
      delete[] f->Name;
      delete f;
    }
  }
};

// An object's skinned copy of one container: the copy, and the bone matrices of the latest queued
// skinning, consumed by the job that skins it (under the lock).
struct SkinCopy {
  std::mutex lock;
  CountedRef<ID3DXMesh> mesh;
  std::vector<D3DXMATRIX> bones;
  // True from queueing until a skinning takes the matrices; it keeps a copy from being queued
  // twice.
  bool pending = false;
};

}  // namespace d3dobject

namespace {

constexpr double kStepsPerSecond = 30.0;
// Whole steps one call takes at most (a minute of animation); the rest goes in one step, so that a
// huge dt cannot stall the frame.
constexpr long kMostSteps = 30L * 60;

// Built on first use, so an object may be constructed before this file's other statics. The list
// has no lock, so objects must be created, looked up and destroyed on one thread.
std::vector<D3DObject*>& ObjectList() {
  static std::vector<D3DObject*> list;
  return list;
}

// A null name becomes an empty string, so the copy can always be passed to strlen and freed with
// delete[].
char* CopyName(const char* name) {
  const std::size_t n = name ? std::strlen(name) : 0;
  char* copy = new char[n + 1];
  if (n) std::memcpy(copy, name, n);
  copy[n] = 0;
  return copy;
}

std::string FileNameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Keeps the last separator, so a file name can be appended directly: "data\tree.x" gives "data\".
// A bare file name gives an empty folder.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

HRESULT LoadFailed(const char* path, const char* reason, HRESULT hr = E_FAIL) {
  DebugPrintf("D3DObject::Load: %s: %s", path ? path : "(null)", reason);
  return hr;
}

// Builds the shared hierarchy from what the X-file loader hands over.
class Builder final : public ID3DXAllocateHierarchy {
 public:
  // The parentheses in new D3DFrame() zero the frame before its constructor runs, so its links do
  // not start as garbage.
  HRESULT CreateFrame(const char* name, D3DXFRAME** out) override {
    auto* f = new (std::nothrow) D3DFrame();
    if (!f) return E_OUTOFMEMORY;
    f->Name = CopyName(name);
    *out = f;
    return D3D_OK;
  }

  HRESULT CreateMeshContainer(const char* name, const D3DXMESHDATA* data, const D3DXMATERIAL* materials,
                              const void* /*effect_instances*/, DWORD material_count, const DWORD* adjacency,
                              const XSkinWeights* skin, D3DXMESHCONTAINER** out) override {
    *out = nullptr;
    if (!data || !data->pMesh) return D3DERR_INVALIDCALL;
    auto* c = new (std::nothrow) D3DMesh();
    if (!c) return E_OUTOFMEMORY;
    c->Name = CopyName(name);
    c->MeshData = *data;
    // The copied MeshData shares the loader's mesh, so the container takes its own reference,
    // which ~D3DMesh releases.
    data->pMesh->AddRef();
    c->materials.assign(materials, materials + material_count);
    c->texture_names.resize(material_count);
    for (DWORD i = 0; i < material_count; ++i) {
      if (materials[i].pTextureFilename) c->texture_names[i] = materials[i].pTextureFilename;
      // The copied material still points at the loader's string; it is cleared here and pointed at
      // the container's own copy below.
      c->materials[i].pTextureFilename = nullptr;
    }
    // These pointers lead into the strings themselves, so texture_names must not be resized or
    // edited afterwards.
    for (DWORD i = 0; i < material_count; ++i)
      if (!c->texture_names[i].empty()) c->materials[i].pTextureFilename = c->texture_names[i].data();
    c->pMaterials = c->materials.empty() ? nullptr : c->materials.data();
    c->NumMaterials = material_count;
    // Three neighbours per face, so a mesh of 12 faces brings 36 entries.
    c->adjacency.assign(adjacency, adjacency + static_cast<std::size_t>(data->pMesh->GetNumFaces()) * 3);
    c->pAdjacency = c->adjacency.data();
    c->textures.assign(material_count, nullptr);
    if (skin) {
      std::vector<ID3DXSkinInfo::Bone> bones;
      for (const xfile::SkinBone& b : skin->bones) bones.push_back({b.frame, b.offset, b.vertices, b.weights});
      ID3DXSkinInfo* info = nullptr;
      const HRESULT hr =
          D3DXCreateSkinInfo(data->pMesh->GetNumVertices(), data->pMesh->Declaration().data(), std::move(bones), &info);
      if (FAILED(hr)) {
        // The container already owns its name and mesh reference, and deleting it gives back both.
        // *out is still null.
        DestroyMeshContainer(c);
        return hr;
      }
      c->pSkinInfo = info;
    }
    *out = c;
    return D3D_OK;
  }

  // Frees this one frame only; its children and siblings are left to the caller.
  HRESULT DestroyFrame(D3DXFRAME* frame) override {
    delete[] frame->Name;
    delete static_cast<D3DFrame*>(frame);
    return D3D_OK;
  }

  HRESULT DestroyMeshContainer(D3DXMESHCONTAINER* container) override {
    delete static_cast<D3DMesh*>(container);
    return D3D_OK;
  }

  // The sets are only kept here, because compiling them needs the frame numbers, which exist once
  // the whole tree has been read.
  HRESULT AddAnimationSets(const std::vector<xfile::AnimationSet>& sets, DWORD ticks_per_second) override {
    sets_ = sets;
    ticks_per_second_ = ticks_per_second;
    return D3D_OK;
  }

  std::vector<xfile::AnimationSet> sets_;
  DWORD ticks_per_second_ = 4800;
};

// Siblings are taken by the loop and children by recursion, so a parent gets its number before its
// children. For a root with children B and C, where B has a child D, the numbers are root 0, B 1,
// D 2, C 3. The numbers must equal the positions in the lists, since every per-object array is
// indexed by them.
void Number(D3DFrame* frame, d3dobject::Hierarchy* h) {
  for (; frame; frame = static_cast<D3DFrame*>(frame->pFrameSibling)) {
    frame->index = static_cast<int>(h->frames.size());
    h->frames.push_back(frame);
    for (D3DXMESHCONTAINER* c = frame->pMeshContainer; c; c = c->pNextMeshContainer) {
      static_cast<D3DMesh*>(c)->index = static_cast<int>(h->containers.size());
      h->containers.push_back(static_cast<D3DMesh*>(c));
    }
    Number(static_cast<D3DFrame*>(frame->pFrameFirstChild), h);
  }
}

// Case matters here, unlike in NameMatches. Unnamed frames are passed over, and among equal names
// the lowest number wins.
int FrameNumber(const d3dobject::Hierarchy& h, const char* name) {
  for (const D3DFrame* f : h.frames)
    if (f->Name && *f->Name && std::strcmp(f->Name, name) == 0) return f->index;
  return -1;
}

bool NameMatches(const char* frame, const char* name, bool suffix) {
  if (!frame) return false;
  const std::size_t a = std::strlen(frame), b = std::strlen(name);
  if (suffix ? a < b : a != b) return false;
  // With suffix set, only the tail is compared: "Bip01_Hand" (10) against "hand" (4) starts at
  // offset 6. Otherwise the lengths are equal and the offset is 0.
  return strcasecmp(frame + (a - b), name) == 0;
}

// A visitor that returns 0 ends the whole walk, as the 0 is passed up through every level of the
// recursion.
int VisitContainers(D3DObject* object, D3DXFRAME* frame, MeshContainerVisitor visit, void* value) {
  for (; frame; frame = frame->pFrameSibling) {
    for (D3DXMESHCONTAINER* c = frame->pMeshContainer; c; c = c->pNextMeshContainer)
      if (visit(object, frame, static_cast<D3DMesh*>(c), value) == 0) return 0;
    if (VisitContainers(object, frame->pFrameFirstChild, visit, value) == 0) return 0;
  }
  return 1;
}

int CountEnds(double before, double after, double period) {
  // Written as a negation so that a NaN period also counts no ends.
  if (!(period > 0) || after <= before) return 0;
  // Counts the multiples of the period passed, including one landed on exactly. With period 2,
  // going from 1.5 to 6.1 gives floor(3.05) - floor(0.75) = 3 ends. The cap keeps the conversion
  // to int in range for a tiny period.
  const double ends = std::floor(after / period) - std::floor(before / period);
  return static_cast<int>(std::clamp(ends, 0.0, 1e6));
}

// The bone matrices of a skinned container for an object: each bone's offset × its frame's
// combined matrix (the root transform for a bone without a frame).
void BoneMatrices(const D3DObject& object, const D3DMesh& c, std::vector<D3DXMATRIX>* out) {
  // Reads the combined matrices, so UpdateFrames must have run for the current pose.
  const ID3DXSkinInfo* skin = c.Skin();
  out->resize(skin->GetNumBones());
  for (DWORD b = 0; b < skin->GetNumBones(); ++b) {
    const int frame = c.bone_frames[b];
    (*out)[b] = *skin->GetBoneOffsetMatrix(b) * (frame >= 0 ? object.CombinedMatrixAt(frame) : object.root_transform);
  }
}

}  // namespace

D3DObject::D3DObject() {
  D3DXMatrixIdentity(&root_transform);
  D3DXMatrixIdentity(&world_);
  ObjectList().push_back(this);
}

D3DObject::~D3DObject() {
  // Called first, while the object is still whole and still in the list.
  if (release_callback) release_callback(this);
  // Queued jobs hold raw pointers to the copies in skins_, so they are dealt with before the
  // members are destroyed.
  d3dobject::ForgetJobs(this);
  auto& list = ObjectList();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// Reads the file whole and leaves the rest to LoadFromMemory. *out is cleared first, so it is null
// after any failure.
HRESULT D3DObject::Load(D3DObject** out, const char* path) {
  if (out) *out = nullptr;
  if (!out || !path) return LoadFailed(path, "no path", D3DERR_INVALIDCALL);
  D3DApplication* app = D3DApplication::Instance();
  if (!app || !app->device) return LoadFailed(path, "no device");
  std::size_t size = 0;
  const FileBuffer bytes = LoadFile(path, &size);
  if (!bytes || size == 0) return LoadFailed(path, "the file cannot be read");
  return LoadFromMemory(out, bytes.data(), size, path, app->device);
}

// Builds the tree through Builder, numbers it, resolves bones and textures, then makes the object
// and its animation. The path may be null: it serves only for the names, the texture folder and
// the log.
HRESULT D3DObject::LoadFromMemory(D3DObject** out, const void* data, std::size_t size, const char* path,
                                  IDirect3DDevice9* device) {
  if (out) *out = nullptr;
  if (!out || !data || !device) return LoadFailed(path, "nothing to load", D3DERR_INVALIDCALL);
  // The loader takes a 32-bit size, and a larger one would be cut short by the cast.
  if (size > 0xFFFFFFFFu) return LoadFailed(path, "the file is too large");
  Builder builder;
  D3DXFRAME* root = nullptr;
  HRESULT hr = D3DXLoadMeshHierarchyFromXInMemory(data, static_cast<DWORD>(size), D3DXMESH_MANAGED, device, &builder,
                                                  &root, path);
  if (FAILED(hr)) return LoadFailed(path, "the hierarchy cannot be read", hr);
  auto hierarchy = std::make_shared<d3dobject::Hierarchy>();
  hierarchy->root = static_cast<D3DFrame*>(root);
  // Must come before any later return: the hierarchy frees its frames and containers from the
  // lists this fills.
  Number(hierarchy->root, hierarchy.get());
  std::vector<std::string> names;
  std::vector<D3DXMATRIX> matrices;
  // Both lists follow the frame numbers, so the compiled animation can address frames by number.
  for (const D3DFrame* f : hierarchy->frames) {
    names.emplace_back(f->Name ? f->Name : "");
    matrices.push_back(f->TransformationMatrix);
  }
  const std::string full = path ? path : "";
  for (D3DMesh* c : hierarchy->containers) {
    if (ID3DXSkinInfo* skin = c->Skin())
      for (DWORD b = 0; b < skin->GetNumBones(); ++b)
        c->bone_frames.push_back(FrameNumber(*hierarchy, skin->GetBoneName(b)));
    for (DWORD i = 0; i < c->NumMaterials; ++i) {
      if (c->texture_names[i].empty()) continue;
      // A missing texture is logged by the texture layer; the material draws without it.
      LoadTexture((FolderOf(full) + c->texture_names[i]).c_str(), &c->textures[i]);
    }
  }
  auto* object = new (std::nothrow) D3DObject();
  if (!object) return LoadFailed(path, "out of memory", E_OUTOFMEMORY);
  // A model without animation sets gets no controller and keeps the matrices of the file.
  if (!builder.sets_.empty()) {
    hierarchy->animation = mesh::CompileAnimationSets(builder.sets_, builder.ticks_per_second_, names, matrices);
    ID3DXAnimationController* controller = nullptr;
    if (FAILED(hr = ID3DXAnimationController::Create(hierarchy->animation, &controller))) {
      object->Release();
      return LoadFailed(path, "the animation cannot be made", hr);
    }
    object->controller_ = CountedRef<ID3DXAnimationController>::Adopt(controller);
    // The first set plays from the start, as a loaded file shows it.
    controller->SetTrackAnimationSet(0, 0);
    controller->SetTrackEnable(0, true);
  }
  object->hierarchy_ = std::move(hierarchy);
  object->path = full;
  object->name = FileNameOf(full);
  // The file's matrices are the starting pose, which Pose may then overwrite.
  object->local_ = matrices;
  object->combined_ = matrices;
  // One empty slot per container; the copy itself is made at the first skinning.
  object->skins_.resize(object->hierarchy_->containers.size());
  // The pose writes the local matrices and UpdateFrames multiplies them down the tree, so the
  // order matters.
  object->Pose();
  object->UpdateFrames();
  *out = object;
  return D3D_OK;
}

// Shares the hierarchy and clones the controller, so the two objects animate independently. The
// callbacks are not carried over, and the skinned copies start empty.
D3DObject* D3DObject::Duplicate(D3DObject* source) {
  if (!source) return nullptr;
  auto* copy = new (std::nothrow) D3DObject();
  if (!copy) return nullptr;
  copy->hierarchy_ = source->hierarchy_;
  if (source->controller_) {
    ID3DXAnimationController* controller = nullptr;
    if (FAILED(source->controller_->CloneAnimationController(&controller))) {
      copy->Release();
      return nullptr;
    }
    copy->controller_ = CountedRef<ID3DXAnimationController>::Adopt(controller);
  }
  // The clone stands in for the source's controller, so the current track number must go with it.
  copy->track_ = source->track_;
  copy->path = source->path;
  copy->name = source->name;
  copy->root_transform = source->root_transform;
  copy->flags = source->flags;
  copy->clock = source->clock;
  copy->local_ = source->local_;
  copy->combined_ = source->combined_;
  copy->skins_.resize(source->skins_.size());
  copy->position_ = source->position_;
  copy->scale_ = source->scale_;
  copy->turn_ = source->turn_;
  copy->whole_world_ = source->whole_world_;
  copy->world_ = source->world_;
  return copy;
}

D3DXFRAME* D3DObject::Root() const { return hierarchy_ ? hierarchy_->root : nullptr; }

std::size_t D3DObject::FrameCount() const { return local_.size(); }

// The frame must belong to this object's hierarchy: its number is used without a check, here and
// in the two methods below.
const D3DXMATRIX& D3DObject::LocalMatrix(const D3DXFRAME* frame) const {
  return local_[static_cast<const D3DFrame*>(frame)->index];
}

const D3DXMATRIX& D3DObject::CombinedMatrix(const D3DXFRAME* frame) const {
  return combined_[static_cast<const D3DFrame*>(frame)->index];
}

// The combined matrices do not follow until UpdateFrames runs, and a later Pose may overwrite the
// matrix if the frame is animated.
void D3DObject::SetLocalMatrix(const D3DXFRAME* frame, const D3DXMATRIX& m) {
  local_[static_cast<const D3DFrame*>(frame)->index] = m;
}

void D3DObject::UpdateFrames() { UpdateFrameMatrices(this, Root(), &root_transform); }

void D3DObject::Pose() {
  if (controller_) controller_->Evaluate(local_.data());
}

// Needs a controller. Compares the track's position before and after the advance to find the ends
// passed.
void D3DObject::Step(double dt) {
  ID3DXAnimationController* c = controller_.get();
  const double before = c->GetTrack(track_)->position;
  const double period = AnimationPeriod();
  const bool once = (flags & kD3DObjectPlayOnce) != 0;
  // Set again on each step, because flags can change between calls.
  c->SetTrackHoldAtEnd(track_, once);
  c->AdvanceTime(dt);
  const double after = c->GetTrack(track_)->position;
  int ends = CountEnds(before, after, period);
  // A set played once reports its end only in the step that reaches it: with period 2, 1.99 to
  // 2.02 gives 1, and later steps give 0.
  if (once) ends = before < period && after >= period ? 1 : 0;
  // end_callback is tested on each pass, as the callback may clear it.
  for (int i = 0; i < ends && end_callback; ++i) end_callback(this, end_value);
}

void D3DObject::AdvanceTime(D3DObject* object, double dt) {
  if (!object || !std::isfinite(dt)) return;
  // The clock runs even for an object without animation, and a negative dt turns it back.
  object->clock += dt;
  if (!object->controller_) return;
  for (double step : AnimationSteps(dt)) object->Step(step);
  // The pose is evaluated once, after the last step; the steps themselves only move the tracks and
  // report ends.
  object->Pose();
}

// Splits dt into steps of 1/30 s and a remainder: 0.05 s gives one step of 0.0333 and one of
// 0.0167. At 100 s the limit applies, giving 1800 steps (60 s) and one of 40 s.
std::vector<double> AnimationSteps(double dt) {
  std::vector<double> steps;
  if (!std::isfinite(dt) || dt == 0) return steps;
  // Going backwards is a single step, in which CountEnds finds no ends.
  if (dt < 0) return {dt};
  // A hair of slack, so that a dt of exactly n steps (0.1 = 3/30) is not n - 1 steps and a sliver.
  const double steps_in_dt = std::floor(dt * kStepsPerSecond + 1e-9);
  const long whole = static_cast<long>(std::min(steps_in_dt, static_cast<double>(kMostSteps)));
  steps.assign(static_cast<std::size_t>(whole), 1.0 / kStepsPerSecond);
  const double rest = dt - static_cast<double>(whole) / kStepsPerSecond;
  // A remainder this small is rounding error, not time worth a step.
  if (rest > 1e-9) steps.push_back(rest);
  return steps;
}

// Swaps between tracks 0 and 1: the new set starts from 0 on the track not in use while the old
// track fades out or stops. A bad number changes nothing.
HRESULT D3DObject::SetAnimation(int set, double fade) {
  ID3DXAnimationController* c = controller_.get();
  if (!c || set < 0 || set >= static_cast<int>(c->GetNumAnimationSets())) return E_FAIL;
  const UINT old_track = static_cast<UINT>(track_);
  const UINT new_track = 1 - old_track;
  c->SetTrackAnimationSet(new_track, set);
  c->SetTrackPosition(new_track, 0);
  c->SetTrackEnable(new_track, true);
  c->SetTrackHoldAtEnd(new_track, (flags & kD3DObjectPlayOnce) != 0);
  // A disabled old track has nothing to blend from, so the new set then starts at full weight even
  // when a fade is asked for.
  if (fade > 0 && c->GetTrack(old_track)->enabled) {
    c->SetTrackWeight(new_track, 0);
    c->KeyTrackWeight(new_track, 1, fade, false);
    c->KeyTrackWeight(old_track, 0, fade, true);
  } else {
    c->SetTrackWeight(new_track, 1);
    c->SetTrackEnable(old_track, false);
    c->SetTrackWeight(old_track, 0);
  }
  // Switched at once, even during a fade, so the time, period and end callbacks follow the new set
  // from here on.
  track_ = static_cast<int>(new_track);
  // Shows the new set without waiting for the next advance; the combined matrices still need
  // UpdateFrames.
  Pose();
  return D3D_OK;
}

HRESULT D3DObject::SetAnimationByName(const char* set_name, double fade) {
  if (!controller_) return E_FAIL;
  const int set = controller_->FindAnimationSet(set_name);
  return set < 0 ? E_FAIL : SetAnimation(set, fade);
}

// An unknown set or a missing controller gives -1, whereas AnimationPeriod gives 0 when nothing
// plays.
double D3DObject::GetAnimationPeriod(const char* set_name) const {
  if (!controller_) return -1.0;
  const int set = controller_->FindAnimationSet(set_name);
  return set < 0 ? -1.0 : controller_->GetAnimationSetPeriod(static_cast<UINT>(set));
}

int D3DObject::AnimationSet() const {
  if (!controller_) return -1;
  const auto* t = controller_->GetTrack(static_cast<UINT>(track_));
  return t->enabled ? t->set : -1;
}

double D3DObject::AnimationTime() const {
  return controller_ ? controller_->GetTrack(static_cast<UINT>(track_))->position : 0.0;
}

double D3DObject::AnimationPeriod() const {
  const int set = AnimationSet();
  return set < 0 ? 0.0 : controller_->GetAnimationSetPeriod(static_cast<UINT>(set));
}

// A null frame means the root. A given frame is visited together with the siblings after it, not
// just its own subtree.
int D3DObject::ForEachMeshContainer(MeshContainerVisitor visit, void* value, D3DXFRAME* frame) {
  if (!visit) return 1;
  return VisitContainers(this, frame ? frame : Root(), visit, value);
}

d3dobject::SkinCopy* D3DObject::SkinSlot(const D3DMesh* container) const {
  const auto i = static_cast<std::size_t>(container->index);
  return i < skins_.size() ? skins_[i].get() : nullptr;
}

ID3DXMesh* D3DObject::DrawingMesh(const D3DMesh* container) const {
  if (!container->Skin()) return container->Mesh();
  const d3dobject::SkinCopy* slot = SkinSlot(container);
  // Until a copy exists, the container's own unskinned mesh stands in.
  return slot && slot->mesh ? slot->mesh.get() : container->Mesh();
}

namespace {

bool SameLayout(const std::vector<D3DVERTEXELEMENT9>& a, const std::vector<D3DVERTEXELEMENT9>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(D3DVERTEXELEMENT9)) == 0;
}

// The object's copy of a skinned container, made (again) when missing or when the container's mesh
// changed its layout. Main thread.
d3dobject::SkinCopy* PrepareCopy(std::vector<std::unique_ptr<d3dobject::SkinCopy>>* skins, D3DMesh* c, HRESULT* hr) {
  *hr = D3D_OK;
  // Slots are held by pointer, so the address given to a job stays valid. The vector must already
  // have an entry for this container.
  auto& slot = (*skins)[static_cast<std::size_t>(c->index)];
  if (!slot) slot = std::make_unique<d3dobject::SkinCopy>();
  ID3DXMesh* source = c->Mesh();
  // A worker may be skinning the old copy, so it is replaced only under the lock.
  std::lock_guard<std::mutex> hold(slot->lock);
  if (!slot->mesh || !SameLayout(slot->mesh->Declaration(), source->Declaration()) ||
      slot->mesh->GetNumVertices() != source->GetNumVertices()) {
    IDirect3DDevice9* device = nullptr;
    source->GetDevice(&device);
    ID3DXMesh* copy = nullptr;
    *hr = source->CloneMesh(source->GetOptions(), source->Declaration().data(), device, &copy);
    // GetDevice adds a reference, which is given back here.
    if (device) device->Release();
    if (FAILED(*hr)) return nullptr;
    slot->mesh = CountedRef<ID3DXMesh>::Adopt(copy);
  }
  return slot.get();
}

// Skins the copy from the latest bone matrices, when a skinning is pending. Any thread.
void SkinCopyNow(D3DMesh* c, d3dobject::SkinCopy* slot) {
  // Held through the whole skinning, so the bones and the copy cannot be replaced while they are
  // read.
  std::lock_guard<std::mutex> hold(slot->lock);
  // A queued job ends here when SkinMeshContainer has already used its matrices.
  if (!slot->pending) return;
  slot->pending = false;
  // Read only: the source's vertices are not written, so its device copy stays as it is.
  const ID3DXMesh* source = c->Mesh();
  // A copy made before the container's mesh changed its layout is made again at the next queueing.
  if (!slot->mesh || slot->mesh->GetNumVertices() != source->GetNumVertices() ||
      slot->mesh->GetNumBytesPerVertex() != source->GetNumBytesPerVertex())
    return;
  const std::size_t bytes = static_cast<std::size_t>(source->GetNumVertices()) * source->GetNumBytesPerVertex();
  // Whole vertices are copied first, so that elements skinning leaves alone, such as colours
  // changed by SetAlpha, reach the copy as well.
  std::memcpy(slot->mesh->VertexData(), source->VertexData(), bytes);
  c->Skin()->UpdateSkinnedMesh(slot->bones.data(), nullptr, source->VertexData(), slot->mesh->VertexData());
}

}  // namespace

HRESULT D3DObject::QueueSkinning(D3DObject* object, D3DMesh* container) {
  if (!object || !container) return D3DERR_INVALIDCALL;
  if (!container->Skin()) return D3D_OK;
  HRESULT hr;
  d3dobject::SkinCopy* slot = PrepareCopy(&object->skins_, container, &hr);
  if (!slot) return hr;
  {
    std::lock_guard<std::mutex> hold(slot->lock);
    // Written even when a job is pending, so that job skins the latest pose instead of the one it
    // was queued for.
    BoneMatrices(*object, *container, &slot->bones);
    if (slot->pending) return D3D_OK;  // a job not yet run takes these matrices
    slot->pending = true;
  }
  // Submitted after the lock is dropped, as the job takes the same lock. It captures raw pointers,
  // so the container and the slot must outlive it.
  d3dobject::SubmitJob(object, [container, slot] { SkinCopyNow(container, slot); });
  return D3D_OK;
}

// Does what QueueSkinning does, but on the calling thread and before returning.
HRESULT SkinMeshContainer(D3DObject* object, D3DMesh* container) {
  if (!object || !container) return D3DERR_INVALIDCALL;
  if (!container->Skin()) return D3D_OK;
  HRESULT hr;
  d3dobject::SkinCopy* slot = PrepareCopy(&object->skins_, container, &hr);
  if (!slot) return hr;
  {
    std::lock_guard<std::mutex> hold(slot->lock);
    BoneMatrices(*object, *container, &slot->bones);
    slot->pending = true;
  }
  SkinCopyNow(container, slot);
  return D3D_OK;
}

// Like SetScale and SetTurn, drops a matrix given by SetWorldMatrix and returns to the separate
// parts. The change reaches root_transform at the next Update.
void D3DObject::SetPosition(const D3DXVECTOR3& p) {
  position_ = p;
  whole_world_ = false;
  flags |= kD3DObjectUpdateFrames;
}

void D3DObject::SetScale(const D3DXVECTOR3& s) {
  scale_ = s;
  whole_world_ = false;
  flags |= kD3DObjectUpdateFrames;
}

void D3DObject::SetTurn(float radians) {
  turn_ = radians;
  whole_world_ = false;
  flags |= kD3DObjectUpdateFrames;
}

// Overrides position, scale and turn, which keep their values and count again once one of their
// setters is called.
void D3DObject::SetWorldMatrix(const D3DXMATRIX& world) {
  world_ = world;
  whole_world_ = true;
  flags |= kD3DObjectUpdateFrames;
}

// Needs a loaded object. The order is fixed: the bone matrices come from the combined matrices,
// which come from the pose and the root transform.
HRESULT D3DObject::Update(double dt) {
  AdvanceTime(this, dt);
  // Without the flag root_transform is left alone, so a value written to it directly stays.
  if (flags & kD3DObjectUpdateFrames) {
    if (!whole_world_) {
      D3DXMATRIX s, r, t;
      D3DXMatrixScaling(&s, scale_.x, scale_.y, scale_.z);
      D3DXMatrixRotationY(&r, turn_);
      D3DXMatrixTranslation(&t, position_.x, position_.y, position_.z);
      // Scale first, then turn, then move. With scale 2, a quarter turn and position (10, 0, 0),
      // the point (1, 0, 0) goes to (2, 0, 0), (0, 0, -2) and finally (10, 0, -2).
      world_ = s * r * t;
    }
    root_transform = world_;
    flags &= ~kD3DObjectUpdateFrames;
  }
  UpdateFrames();
  for (D3DMesh* c : hierarchy_->containers) {
    const HRESULT hr = QueueSkinning(this, c);
    if (FAILED(hr)) return hr;
  }
  return D3D_OK;
}

HRESULT D3DObject::Render() {
  IDirect3DDevice9* device = nullptr;
  if (D3DApplication* app = D3DApplication::Instance()) device = app->device;
  if (!device) return E_FAIL;
  // The skinned copies are drawn below, so the queued jobs must have written them first.
  if (SkinningJobsQueued())
    RunObjectWorkers();
  else
    PassObjectWorkerLock();
  for (D3DFrame* f : hierarchy_->frames) {
    for (D3DXMESHCONTAINER* mc = f->pMeshContainer; mc; mc = mc->pNextMeshContainer) {
      auto* c = static_cast<D3DMesh*>(mc);
      HRESULT hr = SetMeshContainerWorld(this, f, c);
      if (FAILED(hr)) return hr;
      ID3DXMesh* mesh = DrawingMesh(c);
      for (DWORD i = 0; i < c->NumMaterials; ++i) {
        device->SetMaterial(&c->materials[i].MatD3D);
        // A null texture is set too; otherwise the previous material's texture would stay on the
        // stage.
        D3D_SetTexture(0, c->textures[i] ? c->textures[i]->texture.get() : nullptr);
        if (FAILED(hr = mesh->DrawSubset(i))) return hr;
      }
      // The loop above draws nothing for a container without materials, so its subset 0 is drawn
      // here.
      if (c->NumMaterials == 0 && FAILED(hr = mesh->DrawSubset(0))) return hr;
    }
  }
  return D3D_OK;
}

// Compares file names only and ignores case, so "data\Tree.X" finds "tree.x". Among equals the
// object created first wins, and no reference is added.
D3DObject* FindD3DObject(const char* name) {
  if (!name) return nullptr;
  const std::string wanted = FileNameOf(name);
  for (D3DObject* o : ObjectList())
    if (strcasecmp(o->name.c_str(), wanted.c_str()) == 0) return o;
  return nullptr;
}

HRESULT SetD3DObjectPath(D3DObject* object, const char* name) {
  if (!object || !name) return D3DERR_INVALIDCALL;
  object->path = name;
  object->name = FileNameOf(object->path);
  return D3D_OK;
}

std::size_t D3DObjectCount() { return ObjectList().size(); }

std::string NormalizeAnimationName(const char* name) {
  std::string upper = name ? name : "";
  // The cast to unsigned char matters: toupper is undefined for negative values other than EOF,
  // which bytes above 127 can be.
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return upper;
}

// Depth first, through the frame, its subtree and then its later siblings; the first match is
// returned.
D3DXFRAME* FindFrame(D3DXFRAME* frame, const char* name, bool suffix) {
  if (!name) return nullptr;
  for (; frame; frame = frame->pFrameSibling) {
    if (NameMatches(frame->Name, name, suffix)) return frame;
    if (D3DXFRAME* found = FindFrame(frame->pFrameFirstChild, name, suffix)) return found;
  }
  return nullptr;
}

// Each combined matrix is local × parent, so a parent is finished before its children are visited.
// Siblings share the parent passed in; to start inside the tree, pass the combined matrix of the
// frame above.
void UpdateFrameMatrices(D3DObject* object, D3DXFRAME* frame, const D3DXMATRIX* parent) {
  if (!object || !parent) return;
  for (; frame; frame = frame->pFrameSibling) {
    const auto i = static_cast<std::size_t>(static_cast<D3DFrame*>(frame)->index);
    D3DXMatrixMultiply(&object->combined_[i], &object->local_[i], parent);
    UpdateFrameMatrices(object, frame->pFrameFirstChild, &object->combined_[i]);
  }
}

HRESULT SetMeshContainerWorld(D3DObject* object, D3DXFRAME* frame, D3DMesh* container) {
  if (!object || !frame || !container) return D3DERR_INVALIDCALL;
  D3DXMATRIX world;
  // Skinned vertices already include the root transform through their bone matrices; a second
  // world matrix would move them twice.
  if (container->Skin())
    D3DXMatrixIdentity(&world);
  else
    world = object->CombinedMatrix(frame);
  D3DApplication* app = D3DApplication::Instance();
  if (!app || !app->device) return E_FAIL;
  // Keeps the application's copy of the world matrix equal to the one set on the device.
  app->world = world;
  return app->device->SetTransform(D3DTS_WORLD, &world);
}
