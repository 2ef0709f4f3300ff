// Loading, building and releasing walk-collision meshes: the list of loaded meshes, the copy of a
// loaded mesh's geometry and the per-face data and face lists.
#include "field/collision_mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "app/files/file_access.h"
#include "core/log.h"
#include "device/d3d/d3d_application.h"
#include "device/mesh/d3dx_mesh_geometry.h"
#include "device/mesh/d3dx_mesh_loader.h"
#include "device/mesh/vertex_element.h"
#include "device/texture/d3d_texture.h"
#include "field/collision_log.h"

namespace {

// A function-local static is built on first use, so it is ready even if another static initialiser
// loads a mesh. Loads append to it, so the back is the newest mesh; Destroy takes entries out.
std::vector<CollisionMesh*>& Meshes() {
  static std::vector<CollisionMesh*> meshes;
  return meshes;
}
CollisionMesh*& Current() {
  static CollisionMesh* current = nullptr;
  return current;
}

// Everything except the name and the reference count goes back to its default, so holders of the
// pointer keep a valid, empty mesh that can be filled again.
void ClearData(CollisionMesh* m) {
  const std::string name = m->name;
  const std::int32_t count = m->ref_count;
  // The assignment below resets the pointer to null, so the texture reference has to be given up
  // first.
  if (m->texture) m->texture->Release();
  *m = CollisionMesh();
  m->name = name;
  m->ref_count = count;
}

// Ignores the reference count; Collision_Release decides when the count allows this call.
void Destroy(CollisionMesh* m) {
  auto& meshes = Meshes();
  meshes.erase(std::remove(meshes.begin(), meshes.end(), m), meshes.end());
  // The mesh has already left the list, so back() cannot return it. With A, B and C loaded and C
  // current, destroying C makes B current, while destroying A leaves C current.
  if (Current() == m) Current() = meshes.empty() ? nullptr : meshes.back();
  ClearData(m);
  delete m;
}

// The vertex normals of the mesh, computed on a copy that has a normal element.
HRESULT CopyNormals(ID3DXMesh* mesh, const std::vector<DWORD>& adjacency, std::vector<D3DXVECTOR3>* normals) {
  std::vector<D3DVERTEXELEMENT9> declaration = mesh->Declaration();
  if (!mesh::FindElement(declaration.data(), D3DDECLUSAGE_NORMAL, 0)) {
    WORD offset = static_cast<WORD>(mesh->GetNumBytesPerVertex());
    // The last element is the end marker, so the normal goes in just before it. Its offset is the
    // old vertex size: 24-byte vertices get their normal at byte 24.
    declaration.insert(declaration.end() - 1,
                       D3DVERTEXELEMENT9{0, offset, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0});
  }
  IDirect3DDevice9* device = nullptr;
  HRESULT hr = mesh->GetDevice(&device);
  if (FAILED(hr)) return hr;
  ID3DXMesh* clone = nullptr;
  hr = mesh->CloneMesh(mesh->GetOptions(), declaration.data(), device, &clone);
  // GetDevice added a reference; it is dropped here, before the result is checked, so that a
  // failed clone does not leak it.
  device->Release();
  if (FAILED(hr)) return hr;
  // Normals the mesh already had are overwritten, but only in the clone; the caller's mesh stays
  // as it was.
  hr = D3DXComputeNormals(clone, adjacency.data());
  if (SUCCEEDED(hr)) {
    const int at = mesh::ElementOffset(declaration.data(), D3DDECLUSAGE_NORMAL, 0);
    const DWORD stride = clone->GetNumBytesPerVertex();
    normals->resize(clone->GetNumVertices());
    for (DWORD v = 0; v < clone->GetNumVertices(); ++v) {
      float n[4];
      mesh::ReadElement(clone->VertexData() + static_cast<std::size_t>(v) * stride + at, D3DDECLTYPE_FLOAT3, n);
      (*normals)[v] = D3DXVECTOR3(n[0], n[1], n[2]);
    }
  }
  clone->Release();
  return hr;
}

D3DXVECTOR3 Unit(const D3DXVECTOR3& v) {
  D3DXVECTOR3 out;
  return *D3DXVec3Normalize(&out, &v);
}

}  // namespace

bool CollisionMesh::IsFloor(std::uint32_t face) const {
  // Faces that do not turn downwards, with the cosine of a right angle in single precision.
  static const float kRightAngleCos = std::cos(1.5707964f);
  // The float 1.5707964 lies just above π/2, so the cosine is about −4.4e-8 and an upright face
  // with normal.y of exactly 0 counts as floor. The walk's height queries skip such faces in
  // MeetVertical.
  return face_info[face].normal.y > kRightAngleCos;
}

void CollisionMesh::ClearMarks() { std::fill(marks.begin(), marks.end(), 0u); }

// Adds no reference, and returns null when no mesh is loaded.
CollisionMesh* Collision_Current() { return Current(); }

HRESULT Collision_Load(const std::string& path, CollisionMesh** out) {
  *out = nullptr;
  std::size_t size = 0;
  const FileBuffer file = LoadFileW(path, &size);
  if (!file) {
    collision_log("Collision_Load", "loading error. %s", path.c_str());
    return E_FAIL;
  }
  return collision_load_memory(file.data(), size, path, out);
}

// The mesh joins the list and becomes current only once it is completely built, so a failed load
// leaves both unchanged. Names are not looked up: loading the same name twice makes two meshes,
// each with a count of 1.
HRESULT collision_load_memory(const void* data, std::size_t size, const std::string& name, CollisionMesh** out) {
  *out = nullptr;
  auto* made = new (std::nothrow) CollisionMesh();
  if (!made) {
    collision_log("Collision_Load", "out of memory.");
    return E_OUTOFMEMORY;
  }
  D3DApplication* app = D3DApplication::Instance();
  ID3DXMesh* mesh = nullptr;
  ID3DXBuffer* materials = nullptr;
  DWORD material_count = 0;
  HRESULT hr =
      D3DXLoadMeshFromXInMemory(data, static_cast<DWORD>(size), D3DXMESH_SYSTEMMEM, app ? app->device : nullptr,
                                nullptr, &materials, nullptr, &material_count, &mesh, name.c_str());
  if (FAILED(hr)) {
    collision_log("Collision_Load", "%s", D3DErrorText(hr));
    delete made;
    return hr;
  }
  hr =
      SetCollisionFromMesh(made, mesh, static_cast<const D3DXMATERIAL*>(materials->GetBufferPointer()), material_count);
  // The collision mesh holds its own copies by now, so both loader objects are released whether or
  // not the build succeeded.
  mesh->Release();
  materials->Release();
  if (FAILED(hr)) {
    ClearData(made);
    delete made;
    return hr;
  }
  made->name = name;
  Meshes().push_back(made);
  Current() = made;
  *out = made;
  return D3D_OK;
}

void Collision_Release(CollisionMesh* mesh) {
  // Releasing everything disregards reference counts, so every pointer still held to a mesh
  // becomes invalid.
  if (!mesh) {
    while (!Meshes().empty()) Destroy(Meshes().back());
    Current() = nullptr;
    return;
  }
  // A count of 3 drops to 2, then to 1, and the third release destroys the mesh. Until then it
  // stays listed and, if it was, current.
  if (mesh->ref_count > 1) {
    --mesh->ref_count;
    return;
  }
  Destroy(mesh);
}

// Copies what it needs and leaves ownership of `mesh` with the caller. Any failure leaves the
// target empty apart from its name and count.
HRESULT SetCollisionFromMesh(CollisionMesh* target, ID3DXMesh* mesh, const D3DXMATERIAL* materials,
                             DWORD material_count) {
  ClearData(target);
  // Indices and face numbers are kept in 16 bits: a mesh that needs more is refused.
  if (!mesh || mesh->GetNumFaces() == 0 || mesh->GetNumVertices() == 0 || mesh->GetNumFaces() > 0xFFFF ||
      (mesh->GetOptions() & D3DXMESH_32BIT)) {
    collision_log("SetCollisionFromMesh", "invalid mesh-data.");
    return E_FAIL;
  }
  DWORD ranges = 0;
  // With a null table the call only reports the number of ranges, which sizes the array for the
  // second call.
  mesh->GetAttributeTable(nullptr, &ranges);
  target->attributes.resize(ranges);
  if (ranges) mesh->GetAttributeTable(target->attributes.data(), &ranges);
  for (DWORD i = 0; i < material_count; ++i) {
    D3DXMATERIAL m = materials[i];
    // The name pointer refers to the loader's material buffer, which is released after this
    // function returns.
    m.pTextureFilename = nullptr;
    target->materials.push_back(m);
  }
  const DWORD faces = mesh->GetNumFaces(), vertices = mesh->GetNumVertices();
  target->indices.resize(static_cast<std::size_t>(faces) * 3);
  for (std::size_t i = 0; i < target->indices.size(); ++i) {
    const DWORD index = mesh->Index(static_cast<DWORD>(i));
    // Corner() reads positions through these indices without a check, so a bad index must be
    // refused here.
    if (index >= vertices) {
      collision_log("SetCollisionFromMesh", "invalid mesh-data.");
      ClearData(target);
      return E_FAIL;
    }
    target->indices[i] = static_cast<std::uint16_t>(index);
  }
  std::vector<DWORD> adjacency(static_cast<std::size_t>(faces) * 3);
  // With a tolerance of 0 only corners at exactly the same position join faces. Even a hairline
  // gap therefore leaves open edges, which the body treats as a border.
  HRESULT hr = mesh->GenerateAdjacency(0.0f, adjacency.data());
  const int position = mesh::ElementOffset(mesh->Declaration().data(), D3DDECLUSAGE_POSITION, 0);
  if (SUCCEEDED(hr) && position < 0) hr = E_FAIL;
  if (SUCCEEDED(hr)) {
    const D3DVERTEXELEMENT9* element = mesh::FindElement(mesh->Declaration().data(), D3DDECLUSAGE_POSITION, 0);
    const DWORD stride = mesh->GetNumBytesPerVertex();
    target->positions.resize(vertices);
    for (DWORD v = 0; v < vertices; ++v) {
      float p[4];
      // The element's declared type is passed along, so positions need not be stored as three
      // floats.
      mesh::ReadElement(mesh->VertexData() + static_cast<std::size_t>(v) * stride + position, element->Type, p);
      target->positions[v] = D3DXVECTOR3(p[0], p[1], p[2]);
    }
    hr = CopyNormals(mesh, adjacency, &target->normals);
  }
  if (FAILED(hr)) {
    collision_log("SetCollisionFromMesh", "%s", D3DErrorText(hr));
    ClearData(target);
    return hr;
  }
  target->adjacency.assign(adjacency.begin(), adjacency.end());
  const std::vector<DWORD> points = mesh::PointRepresentatives(*mesh, adjacency.data());
  target->points.assign(points.begin(), points.end());
  // The order matters: face data comes first, and the point data is built only if that succeeded.
  if (FAILED(CreateFaceInfo(target)) || FAILED(CreatePointInfo(target))) {
    ClearData(target);
    return E_FAIL;
  }
  return D3D_OK;
}

HRESULT CreateFaceInfo(CollisionMesh* m) {
  const std::uint32_t faces = m->FaceCount();
  if (faces == 0 || m->positions.empty() || m->materials.empty()) {
    collision_log("CreateFaceInfo", "error.");
    return E_FAIL;
  }
  // One word serves eight faces: 10 faces need (10 + 7) / 8 = 2 words, and face 9 uses bit 1 of
  // word 1, its edge 0 bit 9.
  m->marks.assign((faces + 7) / 8, 0u);
  m->centroids.resize(faces);
  m->box_centres.resize(faces);
  m->reach.resize(faces);
  m->face_info.resize(faces);
  m->planes.resize(faces);
  m->material_ids.assign(faces, 0);
  m->floor_faces.assign(m->materials.size(), {});
  m->all_faces.assign(m->materials.size(), {});
  // Faces outside every range keep material 0, and the bound on the face count stops a range that
  // runs too far from writing past the array.
  for (const D3DXATTRIBUTERANGE& r : m->attributes)
    for (DWORD f = r.FaceStart; f < r.FaceStart + r.FaceCount && f < faces; ++f)
      m->material_ids[f] = static_cast<std::int32_t>(r.AttribId);
  for (std::uint32_t f = 0; f < faces; ++f) {
    const D3DXVECTOR3 v[3] = {m->Corner(f, 0), m->Corner(f, 1), m->Corner(f, 2)};
    m->centroids[f] = (v[0] + v[1] + v[2]) / 3.0f;
    D3DXVECTOR3 low = v[0], high = v[0];
    for (const D3DXVECTOR3& p : v) {
      low = D3DXVECTOR3(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
      high = D3DXVECTOR3(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
    }
    m->box_centres[f] = (low + high) * 0.5f;
    // A circle of this radius about the box centre covers the face seen from above: a 3 by 4
    // footprint gives 2.5. CollectReachable uses it to skip distant faces.
    m->reach[f] = 0.5f * std::hypot(high.x - low.x, high.z - low.z);
    CollisionFaceInfo& info = m->face_info[f];
    D3DXVECTOR3 d[3];
    for (int e = 0; e < 3; ++e) {
      // This points from vertex e + 1 back to vertex e; the next line's quarter turn relies on
      // that sign. An edge from (0,0,0) to (1,0,0) gives d = (−1,0,0) and the perpendicular
      // (0,0,−1), the inner side of a clockwise face.
      d[e] = Unit(v[e] - v[(e + 1) % 3]);
      info.perpendicular[e] = Unit(D3DXVECTOR3(-d[e].z, 0, d[e].x));
    }
    D3DXVECTOR3 n;
    // Both factors are reversed edges, so the signs cancel and a face wound clockwise seen from
    // above gets an upward normal.
    info.normal = Unit(*D3DXVec3Cross(&n, &d[0], &d[1]));
    D3DXPlaneFromPoints(&m->planes[f], &v[0], &v[1], &v[2]);
    // A face of a material the mesh does not have counts under the first one.
    std::size_t material = static_cast<std::size_t>(m->material_ids[f]);
    // A negative id becomes a huge unsigned number and lands here too. Only the list choice
    // changes: material_ids keeps the original number, and IsRed answers false for it.
    if (material >= m->materials.size()) material = 0;
    m->all_faces[material].push_back(static_cast<std::uint16_t>(f));
    // IsFloor reads the normal stored above, so this test cannot move ahead of it. The cast is
    // exact because SetCollisionFromMesh refuses more than 65535 faces.
    if (m->IsFloor(f)) m->floor_faces[material].push_back(static_cast<std::uint16_t>(f));
  }
  return D3D_OK;
}
