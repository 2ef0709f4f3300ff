/*
 * Turns the bytes of an X file into Direct3D meshes by two routes that share the parsing and the
 * mesh making. Both read the file into a tree and the tree into a scene of nested frames. One
 * route then bakes the frames' transforms into the vertices and gathers everything into a single
 * mesh; the other keeps the frames, has the caller's allocator create them and links the results.
 * After the argument checks, a failure on either route is logged, half-made objects are given back
 * and the caller's output stays null.
 */
#include "device/mesh/d3dx_mesh_loader.h"

#include <algorithm>
#include <cstring>

#include "core/log.h"

namespace {

const char* NameOf(const char* name) { return name && *name ? name : "(memory)"; }

// Gives back E_FAIL so a caller can log and return in one statement; callers with a more exact
// error code log through it and return their own.
HRESULT LoadFailed(const char* name, const std::string& reason) {
  DebugPrintf("X file %s: %s", NameOf(name), reason.c_str());
  return E_FAIL;
}

// Appends a mesh moved by `m` (normals by its inverse transpose) to `all`, its materials after the
// ones already there. A mesh without materials gets a white one when it is not the only mesh.
void AppendMesh(const xfile::Mesh& src, const D3DXMATRIX& m, bool only, xfile::Mesh* all) {
  // Both offsets are taken before anything is appended. With 100 vertices and 2 materials already
  // joined, index 5 becomes 105 and attribute 0 becomes 2.
  const DWORD base = static_cast<DWORD>(all->positions.size());
  const DWORD first_material = static_cast<DWORD>(all->materials.size());
  const std::size_t old_n = all->positions.size();
  D3DXMATRIX inverse, normal_matrix;
  float det = 0;
  // A transform that flattens space has no inverse; the normals then keep their file directions
  // while the positions are still moved.
  if (!D3DXMatrixInverse(&inverse, &det, &m)) D3DXMatrixIdentity(&inverse);
  D3DXMatrixTranspose(&normal_matrix, &inverse);
  for (const D3DXVECTOR3& p : src.positions) {
    D3DXVECTOR3 q;
    all->positions.push_back(*D3DXVec3TransformCoord(&q, &p, &m));
  }
  const std::size_t n = all->positions.size();
  // An optional array is either empty or as long as `positions`, because MakeMesh indexes it by
  // vertex. The first resize fills in for earlier meshes that had none: after 4 vertices without
  // normals, a mesh of 3 with normals gives 7 entries, the first 4 zero.
  if (!src.normals.empty() || !all->normals.empty()) {
    all->normals.resize(old_n, D3DXVECTOR3(0, 0, 0));
    for (std::size_t i = 0; i < src.positions.size(); ++i) {
      D3DXVECTOR3 q(0, 0, 0);
      if (!src.normals.empty()) {
        D3DXVec3TransformNormal(&q, &src.normals[i], &normal_matrix);
        D3DXVec3Normalize(&q, &q);
      }
      all->normals.push_back(q);
    }
  }
  if (!src.uvs.empty() || !all->uvs.empty()) {
    all->uvs.resize(old_n, D3DXVECTOR2(0, 0));
    if (src.uvs.empty())
      all->uvs.resize(n, D3DXVECTOR2(0, 0));
    else
      all->uvs.insert(all->uvs.end(), src.uvs.begin(), src.uvs.end());
  }
  if (!src.colors.empty() || !all->colors.empty()) {
    // White is the filler here, so vertices from a mesh without colors are not darkened where the
    // diffuse color is multiplied in.
    all->colors.resize(old_n, 0xFFFFFFFFu);
    if (src.colors.empty())
      all->colors.resize(n, 0xFFFFFFFFu);
    else
      all->colors.insert(all->colors.end(), src.colors.begin(), src.colors.end());
  }
  for (DWORD i : src.indices) all->indices.push_back(base + i);
  for (DWORD a : src.attributes) all->attributes.push_back(first_material + a);
  all->materials.insert(all->materials.end(), src.materials.begin(), src.materials.end());
  // The added material keeps attribute numbers apart. After 2 materials, attribute 0 of a mesh
  // without any becomes 2 and the white one fills slot 2, so the next mesh starts at 3; without it
  // both meshes would start at 2. A lone mesh keeps an empty material list.
  if (src.materials.empty() && !only) {
    xfile::Material white;
    white.material.Diffuse = white.material.Ambient = D3DCOLORVALUE{1, 1, 1, 1};
    all->materials.push_back(white);
  }
}

// Walks the frame tree depth first, so meshes are joined in the order of the frames, a frame's own
// before its children's.
void JoinFrame(const xfile::Frame& f, const D3DXMATRIX& parent, bool only, xfile::Mesh* all) {
  // Vectors are rows here, so the frame's own transform stands on the left and acts first, then
  // the parent's.
  const D3DXMATRIX combined = f.transform * parent;
  for (const xfile::Mesh& m : f.meshes) AppendMesh(m, combined, only, all);
  for (const xfile::Frame& c : f.children) JoinFrame(c, combined, only, all);
}

// Counts over the whole tree, since the joining needs to know beforehand whether a mesh is the
// only one.
std::size_t CountMeshes(const xfile::Frame& f) {
  std::size_t n = f.meshes.size();
  for (const xfile::Frame& c : f.children) n += CountMeshes(c);
  return n;
}

}  // namespace

namespace mesh {

bool ReadXScene(const void* data, std::size_t size, xfile::Scene* scene, std::string* error) {
  xfile::Tree tree;
  if (!data) {
    *error = "no data";
    return false;
  }
  // Whichever stage fails has `error` passed to it for the reason; the scene is not built from a
  // tree that failed to read.
  if (!xfile::ReadTree(static_cast<const std::uint8_t*>(data), size, &tree, error)) return false;
  return xfile::BuildScene(tree, scene, error);
}

HRESULT MakeMesh(const xfile::Mesh& src, DWORD options, IDirect3DDevice9* device, ID3DXMesh** out,
                 std::vector<DWORD>* adjacency) {
  *out = nullptr;
  // Faces are counted by their attributes, one each; `indices` must hold three entries for each of
  // them.
  const DWORD vertices = static_cast<DWORD>(src.positions.size());
  const DWORD faces = static_cast<DWORD>(src.attributes.size());
  DWORD fvf = D3DFVF_XYZ;
  if (!src.normals.empty()) fvf |= D3DFVF_NORMAL;
  if (!src.colors.empty()) fvf |= D3DFVF_DIFFUSE;
  if (!src.uvs.empty()) fvf |= D3DFVF_TEX1;
  // At exactly 65,535 vertices the highest index is 65,534, which still fits 16 bits without using
  // 0xFFFF.
  if (vertices > 65535) options |= D3DXMESH_32BIT;
  ID3DXMesh* made = nullptr;
  HRESULT hr = D3DXCreateMeshFVF(faces, vertices, options, fvf, device, &made);
  if (FAILED(hr)) return hr;
  // From here on an early return releases the mesh; only the release() at the end hands it to the
  // caller.
  CountedRef<ID3DXMesh> mesh = CountedRef<ID3DXMesh>::Adopt(made);
  const DWORD stride = made->GetNumBytesPerVertex();
  std::uint8_t* v = made->VertexData();
  // The copies follow the fixed order of FVF elements: position, normal, diffuse, texture
  // coordinates. With all four a vertex takes 12 + 12 + 4 + 8 = 36 bytes; an absent element takes
  // no room, so `at` moves only past what is present.
  for (DWORD i = 0; i < vertices; ++i) {
    std::uint8_t* at = v + static_cast<std::size_t>(i) * stride;
    std::memcpy(at, &src.positions[i], 12);
    at += 12;
    if (!src.normals.empty()) std::memcpy(at, &src.normals[i], 12), at += 12;
    if (!src.colors.empty()) std::memcpy(at, &src.colors[i], 4), at += 4;
    if (!src.uvs.empty()) std::memcpy(at, &src.uvs[i], 8);
  }
  void* indices = nullptr;
  if (FAILED(hr = made->LockIndexBuffer(0, &indices))) return hr;
  // The index width is asked of the finished mesh, so the copy matches the buffer that was really
  // made.
  const bool index32 = (made->GetOptions() & D3DXMESH_32BIT) != 0;
  for (std::size_t i = 0; i < src.indices.size(); ++i) {
    if (index32) {
      std::memcpy(static_cast<std::uint8_t*>(indices) + i * 4, &src.indices[i], 4);
    } else {
      const std::uint16_t s = static_cast<std::uint16_t>(src.indices[i]);
      std::memcpy(static_cast<std::uint8_t*>(indices) + i * 2, &s, 2);
    }
  }
  made->UnlockIndexBuffer();
  DWORD* attributes = nullptr;
  made->LockAttributeBuffer(0, &attributes);
  std::copy(src.attributes.begin(), src.attributes.end(), attributes);
  made->UnlockAttributeBuffer();
  // One range per run of equal attributes (the faces come sorted).
  std::vector<D3DXATTRIBUTERANGE> table;
  // Attributes 0, 0, 1 give two ranges: attribute 0 from face 0 with 2 faces, attribute 1 from
  // face 2 with 1 face. Faces of one attribute that were not next to each other would get several
  // ranges.
  for (DWORD f = 0; f < faces; ++f) {
    if (table.empty() || table.back().AttribId != src.attributes[f])
      table.push_back(D3DXATTRIBUTERANGE{src.attributes[f], f, 0, 0xFFFFFFFF, 0});
    D3DXATTRIBUTERANGE& r = table.back();
    ++r.FaceCount;
    for (int k = 0; k < 3; ++k) {
      const DWORD idx = src.indices[f * 3 + k];
      // `end` is one past the highest vertex so far and must be worked out before VertexStart
      // moves. Indices 5, 3, 7 give start 5 count 1, then start 3 count 3, then start 3 count 5.
      // The start value 0xFFFFFFFF means no vertex yet.
      const DWORD end = std::max(r.VertexStart == 0xFFFFFFFF ? 0 : r.VertexStart + r.VertexCount, idx + 1);
      r.VertexStart = std::min(r.VertexStart, idx);
      r.VertexCount = end - r.VertexStart;
    }
  }
  made->SetAttributeTable(table.data(), static_cast<DWORD>(table.size()));
  if (adjacency) {
    adjacency->resize(static_cast<std::size_t>(faces) * 3);
    if (FAILED(hr = made->GenerateAdjacency(0.0f, adjacency->data()))) return hr;
  }
  *out = mesh.release();
  return D3D_OK;
}

ID3DXBuffer* MakeMaterialBuffer(const std::vector<xfile::Material>& materials) {
  std::size_t names = 0;
  // Each name counts its closing zero; a material without a texture adds nothing and gets a null
  // name pointer.
  for (const auto& m : materials) names += m.texture.empty() ? 0 : m.texture.size() + 1;
  // At least one byte is asked for, so an empty material list still yields a buffer.
  auto* buffer = new ID3DXBuffer(std::max<std::size_t>(1, materials.size() * sizeof(D3DXMATERIAL) + names));
  auto* out = static_cast<D3DXMATERIAL*>(buffer->GetBufferPointer());
  // The names begin right behind the array, and the pointers set below lead into this same buffer:
  // they hold only as long as the buffer does.
  char* text = reinterpret_cast<char*>(out + materials.size());
  for (std::size_t i = 0; i < materials.size(); ++i) {
    out[i].MatD3D = materials[i].material;
    out[i].pTextureFilename = nullptr;
    if (materials[i].texture.empty()) continue;
    std::memcpy(text, materials[i].texture.c_str(), materials[i].texture.size() + 1);
    out[i].pTextureFilename = text;
    text += materials[i].texture.size() + 1;
  }
  return buffer;
}

}  // namespace mesh

HRESULT D3DXLoadMeshFromXInMemory(const void* data, DWORD size, DWORD options, IDirect3DDevice9* device,
                                  LPD3DXBUFFER* adjacency, LPD3DXBUFFER* materials, LPD3DXBUFFER* effect_instances,
                                  DWORD* material_count, ID3DXMesh** mesh, const char* name) {
  // The optional outputs are cleared before the arguments are checked, so they are null or 0 after
  // any failure.
  if (adjacency) *adjacency = nullptr;
  if (materials) *materials = nullptr;
  if (effect_instances) *effect_instances = nullptr;
  if (material_count) *material_count = 0;
  if (!mesh || !device) return D3DERR_INVALIDCALL;
  *mesh = nullptr;
  xfile::Scene scene;
  std::string error;
  if (!mesh::ReadXScene(data, size, &scene, &error)) return LoadFailed(name, error);
  const std::size_t meshes = CountMeshes(scene.root);
  if (meshes == 0) return LoadFailed(name, "no mesh");
  xfile::Mesh all;
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  JoinFrame(scene.root, identity, meshes == 1, &all);
  // The face limit keeps the adjacency, 12 bytes a face, within 31 bits: 0x7FFFFFFF / 12 is
  // 178,956,970 faces.
  if (all.positions.size() > 0xFFFFFFFE || all.attributes.size() > 0x7FFFFFFF / 12)
    return LoadFailed(name, "mesh too large");
  std::vector<DWORD> adjacent;
  ID3DXMesh* made = nullptr;
  const HRESULT hr = mesh::MakeMesh(all, options, device, &made, &adjacent);
  if (FAILED(hr)) {
    LoadFailed(name, "the mesh cannot be made");
    return hr;
  }
  if (adjacency) {
    *adjacency = new ID3DXBuffer(adjacent.size() * sizeof(DWORD));
    std::memcpy((*adjacency)->GetBufferPointer(), adjacent.data(), adjacent.size() * sizeof(DWORD));
  }
  if (materials) *materials = mesh::MakeMaterialBuffer(all.materials);
  if (material_count) *material_count = static_cast<DWORD>(all.materials.size());
  *mesh = made;
  return D3D_OK;
}

namespace {

// Copies a scene's frame tree into the allocator's objects. It only borrows the device and the
// allocator, which must outlive it.
class HierarchyBuilder {
 public:
  HierarchyBuilder(DWORD options, IDirect3DDevice9* device, ID3DXAllocateHierarchy* allocate)
      : options_(options), device_(device), allocate_(allocate) {}

  // May fail and still set `out`: the frame then holds whatever was finished below it, and the
  // caller must destroy it. `out` stays null only when the frame itself was not created.
  HRESULT Build(const xfile::Frame& f, D3DXFRAME** out) {
    *out = nullptr;
    D3DXFRAME* frame = nullptr;
    HRESULT hr = allocate_->CreateFrame(f.name.c_str(), &frame);
    if (FAILED(hr)) return hr;
    if (!frame) return E_FAIL;
    // The transform is stored relative to the parent, not combined as in JoinFrame. The links are
    // cleared before the frame is handed out, so D3DXFrameDestroy can walk it even if the next
    // step fails.
    frame->TransformationMatrix = f.transform;
    frame->pMeshContainer = nullptr;
    frame->pFrameSibling = frame->pFrameFirstChild = nullptr;
    *out = frame;
    // Points at the link to fill next, so containers are chained in file order without a special
    // case for the first.
    D3DXMESHCONTAINER** next_container = &frame->pMeshContainer;
    for (const xfile::Mesh& m : f.meshes) {
      D3DXMESHCONTAINER* c = nullptr;
      if (FAILED(hr = Container(m, &c))) return hr;
      *next_container = c;
      next_container = &c->pNextMeshContainer;
    }
    D3DXFRAME** next_child = &frame->pFrameFirstChild;
    for (const xfile::Frame& child : f.children) {
      D3DXFRAME* made = nullptr;
      hr = Build(child, &made);
      // A child is linked before its result is looked at; a half-built one would otherwise be out
      // of reach of the cleanup from the root.
      if (made) *next_child = made, next_child = &made->pFrameSibling;
      if (FAILED(hr)) return hr;
    }
    return D3D_OK;
  }

 private:
  HRESULT Container(const xfile::Mesh& m, D3DXMESHCONTAINER** out) {
    ID3DXMesh* made = nullptr;
    std::vector<DWORD> adjacency;
    HRESULT hr = mesh::MakeMesh(m, options_, device_, &made, &adjacency);
    if (FAILED(hr)) return hr;
    // The mesh, materials, adjacency and skin weights passed on here last only until this method
    // returns, so the allocator must take a reference to, or a copy of, what it keeps.
    CountedRef<ID3DXMesh> hold = CountedRef<ID3DXMesh>::Adopt(made);
    CountedRef<ID3DXBuffer> materials = CountedRef<ID3DXBuffer>::Adopt(mesh::MakeMaterialBuffer(m.materials));
    XSkinWeights skin;
    skin.max_vertex_influences = m.max_vertex_influences;
    skin.max_face_influences = m.max_face_influences;
    skin.bones = m.bones;
    const D3DXMESHDATA data{D3DXMESHTYPE_MESH, made};
    hr = allocate_->CreateMeshContainer(
        m.name.c_str(), &data, static_cast<const D3DXMATERIAL*>(materials->GetBufferPointer()), nullptr,
        static_cast<DWORD>(m.materials.size()), adjacency.data(), m.bones.empty() ? nullptr : &skin, out);
    // Success without a container counts as failure, because Build writes through the pointer.
    if (SUCCEEDED(hr) && !*out) hr = E_FAIL;
    if (SUCCEEDED(hr)) (*out)->pNextMeshContainer = nullptr;
    return hr;
  }

  DWORD options_;
  IDirect3DDevice9* device_;
  ID3DXAllocateHierarchy* allocate_;
};

}  // namespace

HRESULT D3DXLoadMeshHierarchyFromXInMemory(const void* data, DWORD size, DWORD options, IDirect3DDevice9* device,
                                           ID3DXAllocateHierarchy* allocate, D3DXFRAME** root, const char* name) {
  if (!root || !allocate || !device) return D3DERR_INVALIDCALL;
  *root = nullptr;
  xfile::Scene scene;
  std::string error;
  if (!mesh::ReadXScene(data, size, &scene, &error)) return LoadFailed(name, error);
  HierarchyBuilder builder(options, device, allocate);
  D3DXFRAME* made = nullptr;
  HRESULT hr = builder.Build(scene.root, &made);
  // Animation sets come last, once the whole frame tree stands; if the allocator refuses them, the
  // tree is destroyed too.
  if (SUCCEEDED(hr) && !scene.animation_sets.empty())
    hr = allocate->AddAnimationSets(scene.animation_sets, scene.ticks_per_second);
  if (FAILED(hr)) {
    // `made` is null when even the root was not created, and the destroy loop then does nothing.
    D3DXFrameDestroy(made, allocate);
    LoadFailed(name, "the hierarchy cannot be made");
    return hr;
  }
  *root = made;
  return D3D_OK;
}

HRESULT D3DXFrameDestroy(D3DXFRAME* frame, ID3DXAllocateHierarchy* allocate) {
  if (!allocate) return D3DERR_INVALIDCALL;
  // Siblings are taken in a loop and children by recursion, so the depth of the stack follows the
  // depth of the tree, not the number of frames.
  while (frame) {
    // Links are read before the object holding them is destroyed, here and for the containers
    // below.
    D3DXFRAME* sibling = frame->pFrameSibling;
    D3DXFrameDestroy(frame->pFrameFirstChild, allocate);
    for (D3DXMESHCONTAINER* c = frame->pMeshContainer; c;) {
      D3DXMESHCONTAINER* next = c->pNextMeshContainer;
      allocate->DestroyMeshContainer(c);
      c = next;
    }
    allocate->DestroyFrame(frame);
    frame = sibling;
  }
  return D3D_OK;
}
