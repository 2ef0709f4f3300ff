/*
 * Keeps a list of model instances, loads or shares the mesh object behind each one, and advances,
 * culls and draws them by category and layer. Load attaches a record (box, radius, top layers) to
 * the object and subset records to its mesh containers; those container records are counted,
 * because several objects may stand on one container. Each frame the advance poses the objects and
 * queues skinning, and the draw calls finish that skinning before meshes are used. Drawing passes
 * its category, mask and context through one shared walk state, and places an object afresh for
 * each model, since models may share it. The top layer of each category bounds the layer loops and
 * is recounted after a load or once a model has gone.
 */
#include "field/model.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <set>
#include <unordered_map>

#include "core/log.h"
#include "device/d3d/d3d_application.h"
#include "device/mesh/vertex_element.h"
#include "device/object/object_workers.h"
#include "field/mirrored_cull.h"
#include "field/model_batches.h"

// Models with kModelGlobalClock follow this clock; the others add up their own time from the step
// they are given.
double CModel::global_clock = 0;
// Called once per subset that has faces, when its container is first set up; a negative result
// makes the load fail.
ModelSubsetCall CModel::setup_callback = nullptr;

namespace {

// The registry's storage: a model that goes leaves a hole (null) behind, and the holes are closed all
// at once before the registry is next read, so that releasing many models costs one pass, not one
// per model.
std::vector<CModel*>& ModelSlots() {
  // Built on first use, so a model constructed during static initialisation finds the list ready.
  static std::vector<CModel*> models;
  return models;
}
std::size_t& ModelHoles() {
  static std::size_t holes = 0;
  return holes;
}
// Where the registry keeps each model.
std::unordered_map<const CModel*, std::size_t>& ModelSlotIndex() {
  static std::unordered_map<const CModel*, std::size_t> index;
  return index;
}
// The registry without holes, in construction order.
std::vector<CModel*>& Models() {
  // The list is compacted in place: a slot number taken before this call may name another model
  // after it.
  std::vector<CModel*>& models = ModelSlots();
  if (ModelHoles() == 0) return models;
  models.erase(std::remove(models.begin(), models.end(), nullptr), models.end());
  // Closing a hole moves every later model, so the slots are numbered again: [A, null, B] becomes
  // [A, B] and B goes from 2 to 1. The destructor relies on these numbers.
  for (std::size_t i = 0; i < models.size(); ++i) ModelSlotIndex()[models[i]] = i;
  ModelHoles() = 0;
  return models;
}
// Whether the slot maxima miss a recount since a model went.
bool& MaximaStale() {
  // Set by the destructor and cleared by UpdateSlotMaxima; TopLayer looks at it, so a run of
  // releases costs one recount.
  static bool stale = false;
  return stale;
}

// Highest layer in use per category over all models. −1 means no subset, so a loop from 0 to the
// maximum does not run at all.
std::array<std::int32_t, kModelCategories>& GlobalMaxima() {
  static std::array<std::int32_t, kModelCategories> maxima = [] {
    std::array<std::int32_t, kModelCategories> m;
    m.fill(-1);
    return m;
  }();
  return maxima;
}

// What the walks share: the draw call being made and the context of the callbacks.
struct walk_state_t {
  int category = 0;
  int layer = 0;
  std::uint32_t mask = 0;
  void* context = nullptr;
  ModelSubsetCall visitor = nullptr;
};
// One walk at a time: Draw fills category, mask and context here before DrawLayer reads them,
// while the layer reaches DrawLayer as a parameter.
walk_state_t walk;

D3DMesh* Container(D3DXMESHCONTAINER* c) { return static_cast<D3DMesh*>(c); }

// Calls `visit` (frame, container) on the containers of `frame`, then of its sibling subtree, then
// of its child subtree; stops at the first failed result and returns it.
template <class Visit>
HRESULT ForEachContainer(D3DXFRAME* frame, Visit&& visit) {
  // The loop follows the first-child chain and only siblings recurse, so a long chain of bones
  // does not deepen the call stack.
  for (; frame; frame = frame->pFrameFirstChild) {
    for (D3DXMESHCONTAINER* c = frame->pMeshContainer; c; c = c->pNextMeshContainer) {
      const HRESULT hr = visit(frame, Container(c));
      if (FAILED(hr)) return hr;
    }
    const HRESULT hr = ForEachContainer(frame->pFrameSibling, visit);
    if (FAILED(hr)) return hr;
  }
  return D3D_OK;
}

// Runs the queued skinning jobs, or waits for the running ones, before vertices are read.
void FinishSkinning() {
  if (SkinningJobsQueued())
    RunObjectWorkers();
  else
    PassObjectWorkerLock();
}

IDirect3DDevice9* Device() {
  D3DApplication* app = D3DApplication::Instance();
  return app ? app->device : nullptr;
}

void Widen(D3DXVECTOR3* lo, D3DXVECTOR3* hi, const D3DXVECTOR3& p) {
  lo->x = std::min(lo->x, p.x), lo->y = std::min(lo->y, p.y), lo->z = std::min(lo->z, p.z);
  hi->x = std::max(hi->x, p.x), hi->y = std::max(hi->y, p.y), hi->z = std::max(hi->z, p.z);
}

D3DXVECTOR3 VertexPosition(const ID3DXMesh* mesh, int offset, DWORD vertex) {
  D3DXVECTOR3 p;
  std::memcpy(&p, mesh->VertexData() + static_cast<std::size_t>(vertex) * mesh->GetNumBytesPerVertex() + offset,
              sizeof p);
  return p;
}

// The distinct vertices of the faces of `material`, ascending: through the attribute ranges of the
// material, or the faces' own attributes when the mesh has no table.
std::vector<std::uint16_t> MaterialIndices(const D3DMesh& c, ID3DXMesh* mesh, DWORD material) {
  // The set both removes duplicates and sorts. Narrowing to 16 bits relies on SetUpContainer
  // refusing meshes with 32-bit indices.
  std::set<std::uint16_t> found;
  auto add_face = [&](DWORD face) {
    for (DWORD k = 0; k < 3; ++k) found.insert(static_cast<std::uint16_t>(mesh->Index(face * 3 + k)));
  };
  if (c.attribute_count > 0) {
    // One material may own several ranges, so the search goes on after a match. The second bound
    // clips a range to the mesh: start 10 and count 5 in a mesh of 12 faces give faces 10 and 11.
    for (DWORD r = 0; r < c.attribute_count; ++r) {
      const D3DXATTRIBUTERANGE& range = c.attribute_table[r];
      if (range.AttribId != material) continue;
      for (DWORD f = range.FaceStart; f < range.FaceStart + range.FaceCount && f < mesh->GetNumFaces(); ++f)
        add_face(f);
    }
  } else {
    const std::vector<DWORD>& attributes = mesh->Attributes();
    for (DWORD f = 0; f < attributes.size() && f < mesh->GetNumFaces(); ++f)
      if (attributes[f] == material) add_face(f);
  }
  return {found.begin(), found.end()};
}

// The middle of the box around the vertices, not their average: x values 0, 0 and 10 give 5. With
// no usable index the two extremes cancel out and the result is the origin. A negative position
// offset counts as 0.
D3DXVECTOR3 IndexCentre(const ID3DXMesh* mesh, const std::vector<std::uint16_t>& indices) {
  const int at = std::max(0, GetMeshVertexElementOffset(mesh, D3DDECLUSAGE_POSITION, 0));
  D3DXVECTOR3 lo(FLT_MAX, FLT_MAX, FLT_MAX), hi(-FLT_MAX, -FLT_MAX, -FLT_MAX);
  for (std::uint16_t i : indices) {
    if (i >= mesh->GetNumVertices()) continue;
    const D3DXVECTOR3 p = VertexPosition(mesh, at, i);
    Widen(&lo, &hi, p);
  }
  return (lo + hi) * 0.5f;
}

// The box is in the mesh's own space, before any world matrix. A mesh without vertices leaves it
// inverted (minimum above maximum), which the caller has to test for.
void MeshBox(const ID3DXMesh* mesh, D3DXVECTOR3* lo, D3DXVECTOR3* hi) {
  const int at = std::max(0, GetMeshVertexElementOffset(mesh, D3DDECLUSAGE_POSITION, 0));
  *lo = D3DXVECTOR3(FLT_MAX, FLT_MAX, FLT_MAX);
  *hi = D3DXVECTOR3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
  for (DWORD v = 0; v < mesh->GetNumVertices(); ++v) {
    const D3DXVECTOR3 p = VertexPosition(mesh, at, v);
    Widen(lo, hi, p);
  }
}

// Widens the box by every vertex position of the mesh as the world matrix places it.
void WidenByMesh(const ID3DXMesh* mesh, const D3DXMATRIX& world, D3DXVECTOR3* lo, D3DXVECTOR3* hi) {
  // Each vertex is transformed, rather than the corners of a finished box, so the result stays
  // tight when the matrix rotates. The box is only widened; the caller must start it inverted.
  const int at = std::max(0, GetMeshVertexElementOffset(mesh, D3DDECLUSAGE_POSITION, 0));
  for (DWORD v = 0; v < mesh->GetNumVertices(); ++v) {
    const D3DXVECTOR3 p = VertexPosition(mesh, at, v);
    D3DXVECTOR3 moved;
    Widen(lo, hi, *D3DXVec3TransformCoord(&moved, &p, &world));
  }
}

// Releases what the model instances added to a container: the subset records, the per-material
// second textures (each holding a reference) and the attribute table.
void FreeContainerRecords(D3DMesh* c) {
  // Pointers to these subset records end here. The fields go back to null because SetUpContainer
  // allocates only what it finds null when the container is used again.
  delete[] c->subsets;
  c->subsets = nullptr;
  if (c->material_slots) {
    for (DWORD i = 0; i < c->NumMaterials; ++i)
      if (c->material_slots[i]) static_cast<D3DTexture*>(c->material_slots[i])->Release();
    delete[] c->material_slots;
    c->material_slots = nullptr;
  }
  delete[] c->attribute_table;
  c->attribute_table = nullptr;
  c->attribute_count = 0;
  c->subset_uses = 0;
}

// The object's share of its containers ends: each container's use count drops, and its records go
// when it returns to 0; then the info goes.
void ReleaseObjectRecords(D3DObject* object) {
  // Without an info there is nothing to give back, so a second call on the same object does
  // nothing; the failure path of Load depends on this.
  if (!object->info) return;
  object->ForEachMeshContainer(
      [](D3DObject*, D3DXFRAME*, D3DMesh* c, void*) {
        // With two objects on a container the count is 2: the first release leaves 1 and keeps the
        // records, the second reaches 0 and frees them.
        if (c->subset_uses > 0 && --c->subset_uses == 0) FreeContainerRecords(c);
        return 1;
      },
      nullptr);
  delete static_cast<SModelObjectInfo*>(object->info);
  object->info = nullptr;
}

// One common bit is enough: flags 0x3 pass mask 0x6 through bit 0x2, and flags of 0 pass no mask.
// A material without faces has no indices and is skipped.
bool Matches(const SModelSubset& s, int category, int layer, std::uint32_t mask) {
  return !s.indices.empty() && (s.flags & mask) != 0 && s.layer == layer && s.category == category;
}

// Draws one layer of the model's subsets of the walk's category and mask.
HRESULT DrawLayer(CModel* model, int layer) {
  D3DObject* object = model->object;
  return ForEachContainer(object->Root(), [&](D3DXFRAME* frame, D3DMesh* c) -> HRESULT {
    if (!c->subsets) return D3D_OK;
    bool world_set = false;
    for (DWORD i = 0; i < c->NumMaterials; ++i) {
      SModelSubset& s = c->subsets[i];
      // Subsets covered by a merged batch are left out here, because DrawCategory draws the
      // batches itself before the models; drawing them again would double them.
      if (!Matches(s, walk.category, layer, walk.mask) || sorvane::field::model_batches_t::Covers(model, &s)) continue;
      // The world matrix is set at the first matching subset, so a container with nothing to draw
      // costs no state change.
      if (!world_set) {
        const HRESULT hr = SetMeshContainerWorld(object, frame, c);
        if (FAILED(hr)) return hr;
        world_set = true;
      }
      // A non-zero result means the callback has dealt with the subset; 0, or no callback, leads
      // to the plain draw below.
      if (s.draw && s.draw(model, frame, c, &s, walk.context) != 0) continue;
      const HRESULT hr = DrawModelSubset(object, c, s);
      if (FAILED(hr)) return hr;
    }
    return D3D_OK;
  });
}

// Sets up one container for the object (see CModel::Load).
HRESULT SetUpContainer(CModel* model, D3DXFRAME* frame, D3DMesh* c, void* context, SModelObjectInfo* info) {
  D3DObject* object = model->object;
  ID3DXMesh* mesh = c->Mesh();
  if (!mesh) return D3D_OK;
  // The count is taken before the steps that can fail, so that ReleaseObjectRecords, called by
  // Load on failure, can give it back.
  const bool first = ++c->subset_uses == 1;
  if (first) {
    // The subset index lists hold 16-bit values, so larger indices would be cut short.
    if (mesh->GetOptions() & D3DXMESH_32BIT) {
      DebugPrintf("CModel::Load: %s: %s", object->path.c_str(), "32-bit indices are not supported");
      return E_FAIL;
    }
    if (!c->attribute_table) {
      DWORD count = 0;
      // The first call asks for the number of ranges, the second fills the table. A count of 0 is
      // kept and sends MaterialIndices to the per-face attributes.
      mesh->GetAttributeTable(nullptr, &count);
      c->attribute_table = new D3DXATTRIBUTERANGE[std::max<DWORD>(count, 1)];
      mesh->GetAttributeTable(c->attribute_table, &count);
      c->attribute_count = count;
    }
    // The trailing parentheses zero the slots; FreeContainerRecords releases whatever is not null,
    // so uninitialised slots would be released as textures.
    if (!c->material_slots) c->material_slots = new void*[std::max<DWORD>(c->NumMaterials, 1)]();
    if (!c->subsets) c->subsets = new SModelSubset[std::max<DWORD>(c->NumMaterials, 1)];
  }
  // The box is widened for every object on the container, duplicates included, so that each
  // object's record holds the whole model.
  HRESULT hr = SetMeshContainerWorld(object, frame, c);
  if (SUCCEEDED(hr)) hr = SkinMeshContainer(object, c);
  if (FAILED(hr)) return hr;
  // The matrix is read from the application after SetMeshContainerWorld, and the vertices after
  // skinning, so this order must stay. Load has made the root transform the identity, which keeps
  // the model's placement out of the box.
  WidenByMesh(object->DrawingMesh(c), D3DApplication::Instance()->world, &info->minimum, &info->maximum);
  if (first) {
    // The subset records belong to the container, so the first object fills them and later ones
    // use them as they are; the callback therefore sees only the first model.
    for (DWORD i = 0; i < c->NumMaterials; ++i) {
      SModelSubset& s = c->subsets[i];
      s.material = static_cast<std::int32_t>(i);
      // The set-up callback may have replaced the container's mesh (a wider vertex layout).
      s.indices = MaterialIndices(*c, c->Mesh(), i);
      if (s.indices.empty()) continue;
      s.centre = IndexCentre(object->DrawingMesh(c), s.indices);
      if (CModel::setup_callback) {
        const int r = CModel::setup_callback(model, frame, c, &s, context);
        if (r < 0) return r;
      }
    }
  }
  // Done for each object, since each has its own info, and after the callback, which may have
  // changed a subset's category or layer. Categories outside the table are not counted.
  for (DWORD i = 0; i < c->NumMaterials; ++i) {
    const SModelSubset& s = c->subsets[i];
    if (s.category >= 0 && s.category < kModelCategories)
      info->layer_max[s.category] = std::max(info->layer_max[s.category], s.layer);
  }
  return D3D_OK;
}

// Starts again from −1 instead of only raising the old values, so a layer lowered since the load
// is noticed too.
void RecomputeObjectMaxima(D3DObject* object, SModelObjectInfo* info) {
  info->layer_max.fill(-1);
  object->ForEachMeshContainer(
      [](D3DObject*, D3DXFRAME*, D3DMesh* c, void* value) {
        auto* maxima = static_cast<std::array<std::int32_t, kModelCategories>*>(value);
        if (!c->subsets) return 1;
        for (DWORD i = 0; i < c->NumMaterials; ++i) {
          const SModelSubset& s = c->subsets[i];
          if (s.category >= 0 && s.category < kModelCategories)
            (*maxima)[s.category] = std::max((*maxima)[s.category], s.layer);
        }
        return 1;
      },
      &info->layer_max);
}

}  // namespace

CModel::CModel() {
  D3DXMatrixIdentity(&world);
  D3DXMatrixIdentity(&adjustment);
  std::vector<CModel*>& models = Models();
  // The size before the push is the new model's slot, so the index is written first.
  ModelSlotIndex()[this] = models.size();
  models.push_back(this);
}

CModel::~CModel() {
  ReleaseObject();
  auto& index = ModelSlotIndex();
  if (const auto slot = index.find(this); slot != index.end()) {
    // The slot is emptied, not erased, so loops running over the list by index keep their place
    // and only have to skip a null.
    ModelSlots()[slot->second] = nullptr;
    index.erase(slot);
    ++ModelHoles();
  }
  MaximaStale() = true;
}

// This is the live list: a model destroyed while a caller walks it turns into a null entry, and
// the next call closes the gap.
const std::vector<CModel*>& CModel::Registry() { return Models(); }

// Null without an object and also before the object's records are set up; callers test for it.
SModelObjectInfo* CModel::Info() const { return object ? static_cast<SModelObjectInfo*>(object->info) : nullptr; }

// Vectors are rows here, so the adjustment applies first and the world placement after it.
D3DXMATRIX CModel::DrawingWorld() const { return adjustment * world; }

void CModel::ReleaseObject() {
  if (!object) return;
  // The last holder frees the records itself only when the object has no release callback;
  // otherwise that is left to the callback, which Load sets to the same function.
  if (object->RefCount() == 1 && !object->release_callback) ReleaseObjectRecords(object);
  object->Release();
  object = nullptr;
}

HRESULT CModel::Load(const char* path, void* context, const D3DXMATRIX* matrix, bool duplicate) {
  // The old object goes before anything is checked, so a null path or a failed load leaves the
  // model without one.
  ReleaseObject();
  if (SkinningJobsQueued()) RunObjectWorkers();
  if (!path) return E_FAIL;
  if (D3DObject* found = FindD3DObject(path)) {
    // An object with an animation controller is copied even when no copy was asked for:
    // AdvanceTime runs once per model, so a shared one would be moved on several times per frame.
    if (duplicate || found->Controller()) {
      object = D3DObject::Duplicate(found);
      if (object) {
        object->end_callback = nullptr;
        object->end_value = nullptr;
      }
    } else {
      found->AddRef();
      object = found;
    }
  }
  // Also true when the duplication gave nothing; the object is then loaded from the path.
  const bool loaded_here = !object;
  if (loaded_here) {
    const HRESULT hr = D3DObject::Load(&object, path);
    if (FAILED(hr)) {
      object = nullptr;
      return hr;
    }
    if (!object) return E_FAIL;
  }
  // The root transform of an object that another figure holds (shared, or copied from it with
  // everything it had) is that figure's drawing world, not this one's placement: only an object
  // loaded here lends its root transform to the adjustment; a shared or copied one starts from none.
  D3DXMATRIX root;
  if (loaded_here)
    root = object->root_transform;
  else
    D3DXMatrixIdentity(&root);
  adjustment = matrix ? root * *matrix : root;
  // An object that already carries its info needs no second set-up; the adjustment above is all
  // that belongs to this model.
  if (Info()) return D3D_OK;

  // A step of 0 poses the frames without moving time. The root is then made the identity, so box
  // and centres are measured without the placement, which DrawingWorld brings in later.
  D3DObject::AdvanceTime(object, 0);
  D3DXMatrixIdentity(&object->root_transform);
  object->UpdateFrames();
  auto* info = new SModelObjectInfo;
  // Inverted limits, so the first vertex sets both corners.
  info->minimum = D3DXVECTOR3(FLT_MAX, FLT_MAX, FLT_MAX);
  info->maximum = D3DXVECTOR3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
  info->layer_max.fill(-1);
  // Attached before the walk, because ReleaseObjectRecords does nothing for an object without info
  // and a failed walk has to be undone.
  object->info = info;
  object->release_callback = ReleaseObjectRecords;
  const HRESULT hr = ForEachContainer(
      object->Root(), [&](D3DXFRAME* frame, D3DMesh* c) { return SetUpContainer(this, frame, c, context, info); });
  if (FAILED(hr)) {
    ReleaseObjectRecords(object);
    // The records are already gone, so the callback is taken off before the reference is dropped.
    object->release_callback = nullptr;
    ReleaseObject();
    UpdateSlotMaxima();
    return hr;
  }
  UpdateSlotMaxima();
  // Still inverted means that no vertex was seen; the box becomes a point at the origin with
  // radius 0.
  if (info->minimum.x > info->maximum.x) info->minimum = info->maximum = D3DXVECTOR3(0, 0, 0);
  info->centre = (info->minimum + info->maximum) * 0.5f;
  const D3DXVECTOR3 size = info->maximum - info->minimum;
  // Half the diagonal, so the sphere encloses the box: a size of 2 × 3 × 6 has a diagonal of 7 and
  // a radius of 3.5.
  info->radius = D3DXVec3Length(&size) * 0.5f;
  return D3D_OK;
}

// Recounts each object's own maxima first, then raises the global ones from them; Draw uses the
// former, the category loops the latter. Models without an info add nothing.
void CModel::UpdateSlotMaxima() {
  MaximaStale() = false;
  auto& global = GlobalMaxima();
  global.fill(-1);
  for (CModel* m : Models()) {
    SModelObjectInfo* info = m->Info();
    if (!info) continue;
    RecomputeObjectMaxima(m->object, info);
    for (int b = 0; b < kModelCategories; ++b) global[b] = std::max(global[b], info->layer_max[b]);
  }
}

// Gives −1 for an unknown category, so the callers' loops draw nothing.
int CModel::TopLayer(int category) {
  if (MaximaStale()) UpdateSlotMaxima();
  return category >= 0 && category < kModelCategories ? GlobalMaxima()[category] : -1;
}

void CModel::AdvanceTime(double dt, void* context) {
  double step = dt;
  if (flags & kModelGlobalClock) {
    // The step is whatever the clock has gained since the last advance: clock 10.5 and time 10.0
    // give 0.5. A clock set back gives 0, not a negative step, and the model's time follows it
    // back.
    step = std::max(0.0, global_clock - time);
    time = global_clock;
  } else {
    time += speed * dt;
  }
  if (!object) return;
  // The object gets the unscaled step, the subset callbacks speed × step: at speed 2 and a step of
  // 0.1 they receive 0.1 and 0.2.
  D3DObject::AdvanceTime(object, step);
  // The frames must be up to date before skinning is queued and container matrices are set from
  // them.
  object->root_transform = DrawingWorld();
  object->UpdateFrames();
  const double scaled = speed * step;
  ForEachContainer(object->Root(), [&](D3DXFRAME* frame, D3DMesh* c) -> HRESULT {
    HRESULT hr = D3DObject::QueueSkinning(object, c);
    if (FAILED(hr) || !c->subsets) return hr;
    bool world_set = false;
    for (DWORD i = 0; i < c->NumMaterials; ++i) {
      SModelSubset& s = c->subsets[i];
      if (s.indices.empty() || !s.update || s.flags == 0) continue;
      if (!world_set) {
        SetMeshContainerWorld(object, frame, c);
        world_set = true;
      }
      s.update(this, frame, c, &s, context, scaled);
    }
    return D3D_OK;
  });
}

int CModel::AdvanceAll(double dt, void* context) {
  // While the depth is above 0, the skinning jobs pile up, and the outermost call runs them as one
  // batch. A counter, not a flag, lets such calls nest.
  ++SkinningDeferralDepth;
  auto& models = Models();
  // A model released by another's advance leaves a hole until the loop is over.
  for (std::size_t i = 0; i < models.size(); ++i)
    if (models[i] && (models[i]->flags & kModelAdvanced)) models[i]->AdvanceTime(dt, context);
  if (--SkinningDeferralDepth == 0 && SkinningJobsQueued()) RunObjectWorkers();
  return 0;
}

// Tests the bounding sphere in view space: first by depth against the near and far planes and the
// fog, then by its projected position. A model without an info counts as invisible, so Draw may
// use the object after this test.
bool CModel::IsVisible() const {
  const SModelObjectInfo* info = Info();
  D3DApplication* app = D3DApplication::Instance();
  if (!info || !app) return false;
  const D3DXMATRIX to_view = DrawingWorld() * app->view;
  D3DXVECTOR3 p;
  D3DXVec3TransformCoord(&p, &info->centre, &to_view);
  const float z = p.z, r = info->radius;
  const float near_plane = app->near_plane, far_plane = app->far_plane;
  // Rejected only when the whole sphere is outside: with the near plane at 1 and a radius of 5, a
  // centre at −4.5 reaches 0.5 and is dropped, one at −3 reaches 2 and stays.
  if (z + r < near_plane || z - r > far_plane) return false;
  DWORD fog = FALSE;
  if (app->device && SUCCEEDED(app->device->GetRenderState(D3DRS_FOGENABLE, &fog)) && fog) {
    DWORD bits = 0;
    // The render state holds the bits of a float in a DWORD, so they are copied, not converted.
    app->device->GetRenderState(D3DRS_FOGEND, &bits);
    float fog_end;
    std::memcpy(&fog_end, &bits, sizeof fog_end);
    if (z - r > fog_end) return false;
  }
  D3DXVECTOR3 direction;
  D3DXVec3Normalize(&direction, &app->view_direction);
  // The steeper the view, the larger the margin: unchanged for a level view, 1.3 times the radius
  // at a y of 0.6, 1.5 times when looking straight up or down.
  const float grown = r * (std::fabs(direction.y) * 0.5f + 1.0f);
  // Depths are clamped between the planes because projecting a point at or behind the eye would
  // divide by zero or flip it. The edge takes the sphere's nearest depth, where it looks largest;
  // its y is negative because screen y runs downwards.
  const D3DXVECTOR3 edge_point(grown, -grown, std::clamp(z - r, near_plane, far_plane));
  const D3DXVECTOR3 centre_point(p.x, p.y, std::clamp(z, near_plane, far_plane));
  D3DXVECTOR3 e, q;
  // The view and world matrices are null since the points are already in view space.
  D3DXVec3Project(&e, &edge_point, &app->viewport, &app->projection, nullptr, nullptr);
  D3DXVec3Project(&q, &centre_point, &app->viewport, &app->projection, nullptr, nullptr);
  const auto width = static_cast<float>(app->back_buffer_width);
  const auto height = static_cast<float>(app->back_buffer_height);
  // The projected edge is measured from the screen's corner, so the margin is half the screen plus
  // the radius. With a centred 800-pixel view and a radius of 50 pixels, e.x is 450 and centres
  // from −450 to 1250 pass.
  return -e.x < q.x && q.x < width + e.x && -e.y < q.y && q.y < height + e.y;
}

HRESULT CModel::Draw(int category, int layer, std::uint32_t mask, void* context) {
  if (!IsVisible()) return 0;
  walk.category = category;
  walk.layer = layer;
  walk.mask = mask;
  walk.context = context;
  // Set again for every draw, because another model sharing the object may have left its own
  // placement there.
  object->root_transform = DrawingWorld();
  object->UpdateFrames();
  FinishSkinning();
  mirrored_cull_t cull((flags & kModelMirrored) != 0);
  if (layer != kModelAllLayers) return DrawLayer(this, layer);
  // The object's own top layer is enough here, and −1 draws nothing.
  const int top = category >= 0 && category < kModelCategories ? Info()->layer_max[category] : -1;
  for (int l = 0; l <= top; ++l) {
    const HRESULT hr = DrawLayer(this, l);
    if (FAILED(hr)) return hr;
  }
  return D3D_OK;
}

int CModel::DrawCategory(int category, int layer, std::uint32_t mask, void* context) {
  FinishSkinning();
  auto draw_all = [&](int l) {
    // The subsets merged across the floor's models first: they are opaque, so order does not matter.
    sorvane::field::model_batches_t::DrawLayer(category, l, mask, context);
    auto& models = Models();
    // The null test is needed because a draw callback may destroy a model in mid-loop. A model
    // whose draw fails does not stop the others.
    for (std::size_t i = 0; i < models.size(); ++i)
      if (models[i] && (models[i]->flags & kModelDrawn)) models[i]->Draw(category, l, mask, context);
  };
  if (layer != kModelAllLayers) {
    draw_all(layer);
    return 0;
  }
  // Layers are the outer loop, so layer 0 of every model is drawn before layer 1 of any.
  for (int l = 0; l <= TopLayer(category); ++l) draw_all(l);
  return 0;
}

// Gathers the matching subsets of all visible models for one layer, sorts them from far to near
// and then draws them, so that blended surfaces overlap correctly across models. Layers still come
// first: sorting does not cross them.
int CModel::DrawCategorySorted(int /*flag*/, int category, int layer, std::uint32_t mask, void* context) {
  D3DApplication* app = D3DApplication::Instance();
  if (!app) return 0;
  const D3DXMATRIX view = app->view;
  FinishSkinning();
  walk.category = category;
  walk.mask = mask;
  walk.context = context;
  struct entry_t {
    float depth;
    CModel* model;
    D3DXFRAME* frame;
    D3DMesh* container;
    SModelSubset* subset;
  };
  std::vector<entry_t> batch;
  auto draw_layer = [&](int l) {
    walk.layer = l;
    batch.clear();
    for (CModel* m : Models()) {
      if (!(m->flags & kModelDrawn) || !m->IsVisible()) continue;
      D3DObject* object = m->object;
      // The frames are posed during gathering as well, since the depth below comes from their
      // combined matrices.
      object->root_transform = m->DrawingWorld();
      object->UpdateFrames();
      mirrored_cull_t cull((m->flags & kModelMirrored) != 0);
      ForEachContainer(object->Root(), [&](D3DXFRAME* frame, D3DMesh* c) -> HRESULT {
        if (!c->subsets) return D3D_OK;
        bool world_set = false;
        for (DWORD i = 0; i < c->NumMaterials; ++i) {
          SModelSubset& s = c->subsets[i];
          if (!Matches(s, category, l, mask)) continue;
          if (!world_set) {
            SetMeshContainerWorld(object, frame, c);
            world_set = true;
          }
          D3DXMATRIX to_view;
          // The centre of an unskinned subset is in mesh space and needs its frame's matrix; that
          // of a skinned one was taken from the skinned vertices, so only the view is applied.
          if (c->Skin())
            to_view = view;
          else
            to_view = object->CombinedMatrix(frame) * view;
          D3DXVECTOR3 p;
          D3DXVec3TransformCoord(&p, &s.centre, &to_view);
          batch.push_back({p.z, m, frame, c, &s});
        }
        return D3D_OK;
      });
    }
    // Larger view depth first. The stable sort keeps subsets of equal depth in gathering order, so
    // they do not swap from frame to frame.
    std::stable_sort(batch.begin(), batch.end(), [](const entry_t& a, const entry_t& b) { return a.depth > b.depth; });
    CModel* posed = nullptr;
    for (entry_t& e : batch) {
      D3DObject* object = e.model->object;
      // Sorting mixes the subsets of different models, so the pose is renewed whenever the model
      // changes. Models are compared, not objects, because two models may share one object with
      // different placements.
      if (posed != e.model) {
        object->root_transform = e.model->DrawingWorld();
        object->UpdateFrames();
        posed = e.model;
      }
      // A failure ends this layer only; the next layer is still gathered and drawn.
      if (FAILED(SetMeshContainerWorld(object, e.frame, e.container))) break;
      if (e.subset->draw && e.subset->draw(e.model, e.frame, e.container, e.subset, context) != 0) continue;
      if (FAILED(DrawModelSubset(object, e.container, *e.subset))) break;
    }
    batch.clear();
  };
  if (layer != kModelAllLayers) {
    draw_layer(layer);
    return 0;
  }
  for (int l = 0; l <= TopLayer(category); ++l) draw_layer(l);
  return 0;
}

// The visitor is called with a frame alone, then with each of its containers, then with each
// subset. A positive result goes deeper, a negative one skips what lies inside that frame or
// container, and 0 ends the whole walk. The return value is the size of the last result (−3 gives
// 3), or 0 without an object or visitor.
int CModel::EnumFrames(ModelSubsetCall visitor, void* context) {
  walk.visitor = visitor;
  walk.context = context;
  if (!object || !visitor) return 0;
  int last = 1;
  bool stopped = false;
  auto call = [&](D3DXFRAME* frame, D3DMesh* c, SModelSubset* s) {
    const int r = walk.visitor(this, frame, c, s, walk.context);
    last = std::abs(r);
    if (r == 0) stopped = true;
    return r;
  };
  // The lambda receives itself as a parameter because it cannot call itself by name.
  auto visit = [&](auto& self, D3DXFRAME* frame) -> void {
    for (; frame && !stopped; frame = frame->pFrameFirstChild) {
      const int r = call(frame, nullptr, nullptr);
      if (stopped) return;
      if (r > 0) {
        for (D3DXMESHCONTAINER* mc = frame->pMeshContainer; mc && !stopped; mc = mc->pNextMeshContainer) {
          D3DMesh* c = Container(mc);
          if (call(frame, c, nullptr) <= 0 || stopped || !c->subsets) continue;
          for (DWORD i = 0; i < c->NumMaterials && !stopped; ++i) call(frame, c, &c->subsets[i]);
        }
      }
      // Siblings and children are visited even when the frame's result was negative; that result
      // holds back just its containers.
      if (stopped) return;
      self(self, frame->pFrameSibling);
    }
  };
  visit(visit, object->Root());
  return last;
}

// Widens the caller's box without resetting it, so the caller must set it up first. Siblings of
// the given frame and their subtrees are included, and a container without a mesh ends the walk
// with an error.
HRESULT ComputeBoundingBoxMesh(D3DObject* object, D3DXFRAME* frame, D3DXVECTOR3* minimum, D3DXVECTOR3* maximum) {
  if (!object || !minimum || !maximum) return D3DERR_INVALIDCALL;
  return ForEachContainer(frame, [&](D3DXFRAME* f, D3DMesh* c) -> HRESULT {
    FinishSkinning();
    ID3DXMesh* mesh = c->Mesh();
    if (!mesh) return D3DERR_INVALIDCALL;
    D3DXVECTOR3 lo, hi;
    MeshBox(mesh, &lo, &hi);
    // The box of an empty mesh is still inverted at the float limits; merging it would blow the
    // result up to those limits.
    if (mesh->GetNumVertices() == 0) return D3D_OK;
    HRESULT hr = SetMeshContainerWorld(object, f, c);
    if (SUCCEEDED(hr)) hr = SkinMeshContainer(object, c);
    if (FAILED(hr)) {
      // After a failure the corners go in untransformed and the walk continues.
      DebugPrintf("ComputeBoundingBoxMesh: warning.");
    } else {
      const D3DXMATRIX& world = D3DApplication::Instance()->world;
      D3DXVec3TransformCoord(&lo, &lo, &world);
      D3DXVec3TransformCoord(&hi, &hi, &world);
    }
    Widen(minimum, maximum, lo);
    Widen(minimum, maximum, hi);
    return D3D_OK;
  });
}

HRESULT DrawModelSubset(D3DObject* object, D3DMesh* c, const SModelSubset& s) {
  // The material number is also the attribute number that DrawSubset expects. A negative one turns
  // into a huge unsigned value and fails the bounds tests below.
  const auto i = static_cast<DWORD>(s.material);
  if (IDirect3DDevice9* device = Device(); device && i < c->materials.size())
    device->SetMaterial(&c->materials[i].MatD3D);
  D3D_SetTexture(0, i < c->textures.size() && c->textures[i] ? c->textures[i]->texture.get() : nullptr);
  // While a merged mesh is set, it is drawn in place of the object's own, with the material and
  // texture of this container.
  if (ID3DXMesh* merged = sorvane::field::MergedSubsetMesh()) return merged->DrawSubset(i);
  return object->DrawingMesh(c)->DrawSubset(i);
}
