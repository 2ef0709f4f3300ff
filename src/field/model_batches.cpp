#include "field/model_batches.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>
#include <unordered_map>

#include "device/d3d/d3d_application.h"
#include "device/mesh/d3dx_mesh.h"
#include "device/mesh/vertex_element.h"
#include "field/material_extend.h"
#include "field/mirrored_cull.h"
#include "field/model.h"

namespace sorvane::field {

namespace flag = material_flag;

// One copy of a merged subset: its model, the world it was placed by, and its faces and vertices in
// the merged mesh.
struct model_batches_t::batch_t {
  struct copy_t {
    CModel* model = nullptr;
    std::uint32_t model_index = 0;       // the model's place among the set's models
    D3DXMATRIX world;                    // the model's drawing world when merged
    D3DXMATRIX model_world, adjustment;  // the model's world and adjustment it was last seen placed by
    D3DXMATRIX placed;                   // the container's combined matrix its vertices were placed by
    DWORD face_start = 0, face_count = 0, vertex_start = 0, vertex_count = 0;
  };
  D3DMesh* container = nullptr;
  SModelSubset* subset = nullptr;
  D3DXFRAME* frame = nullptr;
  bool mirrored = false;
  bool live = true;
  std::uint32_t set_models = 0;  // the models the set's copies belong to
  std::vector<copy_t> copies;
  ID3DXMesh* mesh = nullptr;  // one reference
  ~batch_t() {
    if (mesh) mesh->Release();
  }
};

namespace {

using batch_t = model_batches_t::batch_t;

std::vector<model_batches_t*>& LiveSets() {
  static std::vector<model_batches_t*> sets;
  return sets;
}
// Per model, the live batches that hold one of its subsets.
std::unordered_map<const CModel*, std::vector<batch_t*>>& CoveredModels() {
  static std::unordered_map<const CModel*, std::vector<batch_t*>> covered;
  return covered;
}
ID3DXMesh*& MergedMesh() {
  static ID3DXMesh* mesh = nullptr;
  return mesh;
}

// The categories drawn opaque with depth test and write, whose subsets' order does not matter.
bool OpaqueCategory(std::int32_t category) {
  return category == kBlendCopy || category == kBlendMask || category == kBlendCopyM;
}

// Flags of subsets whose drawing changes per model or per frame, writes the stencil, reads other
// passes' targets or the container's vertices.
constexpr std::uint32_t kUnmergedFlags = flag::kPocket | flag::kClip | flag::kTrans | flag::kWater | flag::kReflect |
                                         flag::kBump | flag::kNormalMap | flag::kCubeMap | flag::kEffectOnly |
                                         flag::kNormalLight | flag::kTrace1 | flag::kTrace2 | flag::kTrace3 |
                                         flag::kWaterBelow;

bool Mergeable(const D3DMesh& c, const SModelSubset& s) {
  if (s.indices.empty() || s.update || !OpaqueCategory(s.category) || (s.flags & kUnmergedFlags) || c.Skin())
    return false;
  if (const auto* ext = dynamic_cast<const SCommonMaterialExtend*>(s.extend.get())) {
    // Drawn in the walk's order when depth does not order it; animated or scrolled by the model's clock.
    if (ext->depth_test == 0 || ext->depth_write == 0 || ext->depth_write == 2) return false;
    if (!ext->anime_frames.empty() || ext->scroll_mode != 0) return false;
  }
  return true;
}

// A world that only turns and moves: its vertices' lighting, fog and effects come out the same
// whether the world or the vertices carry it.
bool Rigid(const D3DXMATRIX& m) {
  constexpr float kTolerance = 1e-4f;
  const float rows[3][3] = {{m._11, m._12, m._13}, {m._21, m._22, m._23}, {m._31, m._32, m._33}};
  for (int i = 0; i < 3; ++i) {
    for (int j = i; j < 3; ++j) {
      const float dot = rows[i][0] * rows[j][0] + rows[i][1] * rows[j][1] + rows[i][2] * rows[j][2];
      if (std::fabs(dot - (i == j ? 1.0f : 0.0f)) > kTolerance) return false;
    }
  }
  return m._14 == 0 && m._24 == 0 && m._34 == 0 && m._44 == 1;
}

// Places a copy of the subset's vertices by `world` at `out` and its faces' indices, renumbered
// from `first_vertex`, at `indices`.
void PlaceCopy(const ID3DXMesh& source, const SModelSubset& s, const std::vector<DWORD>& faces,
               const std::vector<std::uint32_t>& renumber, const D3DXMATRIX& world, std::uint8_t* out,
               std::uint32_t first_vertex, std::vector<std::uint32_t>& indices) {
  const DWORD stride = source.GetNumBytesPerVertex();
  const std::uint8_t* in = source.VertexData();
  for (std::size_t k = 0; k < s.indices.size(); ++k) {
    std::uint8_t* v = out + k * stride;
    std::memcpy(v, in + static_cast<std::size_t>(s.indices[k]) * stride, stride);
    for (const D3DVERTEXELEMENT9& e : source.Declaration()) {
      if (e.Stream == 0xFF) break;
      const bool point = e.Usage == D3DDECLUSAGE_POSITION;
      if (!point && e.Usage != D3DDECLUSAGE_NORMAL && e.Usage != D3DDECLUSAGE_TANGENT &&
          e.Usage != D3DDECLUSAGE_BINORMAL)
        continue;
      float f[4];
      mesh::ReadElement(v + e.Offset, e.Type, f);
      const D3DXVECTOR3 p(f[0], f[1], f[2]);
      D3DXVECTOR3 q;
      if (point)
        D3DXVec3TransformCoord(&q, &p, &world);
      else
        D3DXVec3TransformNormal(&q, &p, &world);
      f[0] = q.x, f[1] = q.y, f[2] = q.z;
      mesh::WriteElement(v + e.Offset, e.Type, f);
    }
  }
  for (DWORD f : faces)
    for (DWORD k = 0; k < 3; ++k) indices.push_back(first_vertex + renumber[source.Index(f * 3 + k)]);
}

// Makes the merged mesh of a batch whose copies are listed; false when it cannot be made.
bool MergeCopies(batch_t& b, IDirect3DDevice9* device) {
  const ID3DXMesh* source = b.copies.front().model->object->DrawingMesh(b.container);
  if (!source) return false;
  const auto material = static_cast<DWORD>(b.subset->material);
  std::vector<DWORD> faces;
  for (DWORD f = 0; f < source->GetNumFaces(); ++f)
    if (source->Attributes()[f] == material) faces.push_back(f);
  std::vector<std::uint32_t> renumber(source->GetNumVertices(), 0);
  for (std::size_t k = 0; k < b.subset->indices.size(); ++k)
    renumber[b.subset->indices[k]] = static_cast<std::uint32_t>(k);
  const std::size_t copies = b.copies.size();
  const std::size_t vertices = copies * b.subset->indices.size(), face_count = copies * faces.size();
  if (faces.empty() || vertices > 0xFFFFFFFEu || face_count > 0xFFFFFFFFu / 3) return false;
  const DWORD options = D3DXMESH_MANAGED | (vertices > 0xFFFF ? D3DXMESH_32BIT : 0);
  if (FAILED(ID3DXMesh::Create(static_cast<DWORD>(face_count), static_cast<DWORD>(vertices), options,
                               source->Declaration().data(), device, &b.mesh)))
    return false;
  void* vertex_data = nullptr;
  if (FAILED(b.mesh->LockVertexBuffer(0, &vertex_data)) || !vertex_data) return false;
  std::vector<std::uint32_t> indices;
  indices.reserve(face_count * 3);
  const DWORD stride = source->GetNumBytesPerVertex();
  for (std::size_t i = 0; i < copies; ++i) {
    batch_t::copy_t& copy = b.copies[i];
    copy.vertex_start = static_cast<DWORD>(i * b.subset->indices.size());
    copy.vertex_count = static_cast<DWORD>(b.subset->indices.size());
    copy.face_start = static_cast<DWORD>(i * faces.size());
    copy.face_count = static_cast<DWORD>(faces.size());
    PlaceCopy(*source, *b.subset, faces, renumber, copy.placed,
              static_cast<std::uint8_t*>(vertex_data) + static_cast<std::size_t>(copy.vertex_start) * stride,
              copy.vertex_start, indices);
  }
  b.mesh->UnlockVertexBuffer();
  void* index_data = nullptr;
  if (FAILED(b.mesh->LockIndexBuffer(0, &index_data)) || !index_data) return false;
  if (options & D3DXMESH_32BIT) {
    std::memcpy(index_data, indices.data(), indices.size() * 4);
  } else {
    auto* out = static_cast<std::uint16_t*>(index_data);
    for (std::size_t i = 0; i < indices.size(); ++i) out[i] = static_cast<std::uint16_t>(indices[i]);
  }
  b.mesh->UnlockIndexBuffer();
  DWORD* attributes = nullptr;
  if (FAILED(b.mesh->LockAttributeBuffer(0, &attributes)) || !attributes) return false;
  std::fill(attributes, attributes + face_count, material);
  b.mesh->UnlockAttributeBuffer();
  return true;
}

// What the walk over a model's subsets gathers.
struct gather_t {
  std::map<std::tuple<const D3DMesh*, const SModelSubset*, bool>, batch_t*> by_subset;
  std::vector<std::unique_ptr<batch_t>>* batches = nullptr;
  CModel* model = nullptr;
};

int GatherSubset(CModel* model, D3DXFRAME* frame, D3DMesh* c, SModelSubset* s, void* context) {
  if (!c || !s || !Mergeable(*c, *s)) return 1;
  const D3DXMATRIX& placed = model->object->CombinedMatrix(frame);
  if (!Rigid(placed) || !model->object->DrawingMesh(c)) return 1;
  auto& gather = *static_cast<gather_t*>(context);
  const bool mirrored = (model->flags & kModelMirrored) != 0;
  batch_t*& b = gather.by_subset[{c, s, mirrored}];
  if (!b) {
    gather.batches->push_back(std::make_unique<batch_t>());
    b = gather.batches->back().get();
    b->container = c;
    b->subset = s;
    b->frame = frame;
    b->mirrored = mirrored;
  }
  batch_t::copy_t copy;
  copy.model = model;
  copy.world = model->DrawingWorld();
  copy.model_world = model->world;
  copy.adjustment = model->adjustment;
  copy.placed = placed;
  b->copies.push_back(copy);
  return 1;
}

// Whether every copy's model stands where it stood when merged; a batch whose models moved is
// given back to the models' walk. The drawing world is made again only for a model whose world or
// adjustment changed since it was last seen.
bool StillPlaced(batch_t& b) {
  if (!b.live) return false;
  for (batch_t::copy_t& copy : b.copies) {
    const CModel& m = *copy.model;
    if (m.world == copy.model_world && m.adjustment == copy.adjustment) continue;
    if (!(m.DrawingWorld() == copy.world)) {
      b.live = false;
      return false;
    }
    copy.model_world = m.world;
    copy.adjustment = m.adjustment;
  }
  return true;
}

}  // namespace

ID3DXMesh* MergedSubsetMesh() { return MergedMesh(); }

model_batches_t::model_batches_t(const std::vector<CModel*>& models) {
  D3DApplication* app = D3DApplication::Instance();
  if (!app || !app->device) return;
  std::vector<std::unique_ptr<batch_t>> gathered;
  gather_t gather;
  gather.batches = &gathered;
  for (CModel* m : models) {
    // A model with an animation controller may move its frames.
    if (!m || !m->object || m->object->Controller() || !(m->flags & kModelDrawn)) continue;
    m->object->root_transform = m->DrawingWorld();
    m->object->UpdateFrames();
    gather.model = m;
    m->EnumFrames(GatherSubset, &gather);
  }
  for (auto& b : gathered) {
    // A subset placed once gains nothing.
    if (b->copies.size() < 2 || !MergeCopies(*b, app->device)) continue;
    batches_.push_back(std::move(b));
  }
  if (batches_.empty()) return;
  std::unordered_map<const CModel*, std::uint32_t> index;
  for (const auto& b : batches_)
    for (batch_t::copy_t& copy : b->copies) {
      std::vector<batch_t*>& list = CoveredModels()[copy.model];
      if (list.empty() || list.back() != b.get()) list.push_back(b.get());
      copy.model_index = index.emplace(copy.model, static_cast<std::uint32_t>(index.size())).first->second;
    }
  for (const auto& b : batches_) b->set_models = static_cast<std::uint32_t>(index.size());
  LiveSets().push_back(this);
}

model_batches_t::~model_batches_t() {
  if (batches_.empty()) return;
  auto& sets = LiveSets();
  sets.erase(std::remove(sets.begin(), sets.end(), this), sets.end());
  auto& covered = CoveredModels();
  for (const auto& b : batches_)
    for (const batch_t::copy_t& copy : b->copies) covered.erase(copy.model);
}

bool model_batches_t::Covers(const CModel* model, const SModelSubset* subset) {
  auto& covered = CoveredModels();
  if (covered.empty()) return false;
  const auto found = covered.find(model);
  if (found == covered.end()) return false;
  for (batch_t* b : found->second)
    if (b->subset == subset && b->live) return true;
  return false;
}

void model_batches_t::DrawLayer(int category, int layer, std::uint32_t mask, void* context) {
  D3DApplication* app = D3DApplication::Instance();
  if (LiveSets().empty() || !app || !app->device) return;
  std::vector<D3DXATTRIBUTERANGE> runs;
  // Per model of the set being drawn: not looked at yet (-1), out of view (0) or in view (1).
  std::vector<std::int8_t> visible;
  for (model_batches_t* set : LiveSets()) {
    bool fresh = false;  // the set's visibility is unknown in this call
    for (const auto& owned : set->batches_) {
      batch_t& b = *owned;
      const SModelSubset& s = *b.subset;
      if (s.category != category || s.layer != layer || !(s.flags & mask) || !StillPlaced(b)) continue;
      if (!fresh) {
        visible.assign(b.set_models, -1);
        fresh = true;
      }
      // The copies in view, in runs of neighbours.
      runs.clear();
      for (const batch_t::copy_t& copy : b.copies) {
        std::int8_t& seen = visible[copy.model_index];
        if (seen < 0) seen = (copy.model->flags & kModelDrawn) && copy.model->IsVisible() ? 1 : 0;
        if (!seen) continue;
        if (!runs.empty() && runs.back().FaceStart + runs.back().FaceCount == copy.face_start) {
          runs.back().FaceCount += copy.face_count;
          runs.back().VertexCount += copy.vertex_count;
        } else {
          runs.push_back(
              {static_cast<DWORD>(s.material), copy.face_start, copy.face_count, copy.vertex_start, copy.vertex_count});
        }
      }
      if (runs.empty()) continue;
      b.mesh->SetAttributeTable(runs.data(), static_cast<DWORD>(runs.size()));
      D3DXMATRIX identity;
      D3DXMatrixIdentity(&identity);
      app->world = identity;
      app->device->SetTransform(D3DTS_WORLD, &identity);
      mirrored_cull_t cull(b.mirrored);
      CModel* first = b.copies.front().model;
      MergedMesh() = b.mesh;
      if (!s.draw || s.draw(first, b.frame, b.container, b.subset, context) == 0)
        DrawModelSubset(first->object, b.container, s);
      MergedMesh() = nullptr;
    }
  }
}

}  // namespace sorvane::field
