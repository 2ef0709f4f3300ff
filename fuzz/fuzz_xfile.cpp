// X mesh files (text, binary and MSZIP-compressed): the input is the file. It is read into a tree,
// understood (counts, indices, materials, references, nesting all checked) and, when whole, loaded
// into a mesh on a null device with its adjacency and materials, and into a model with its frames,
// skin weights and animation sets, which is then played, cross-faded and skinned.
#include <cstddef>
#include <cstdint>
#include <string>

#include "device/mesh/d3dx_mesh_loader.h"
#include "device/object/d3d_object.h"
#include "device/object/object_workers.h"
#include "platform/d3d9/null_backend.h"

namespace {

int SkinAll(D3DObject* object, D3DXFRAME*, D3DMesh* container, void*) {
  SkinMeshContainer(object, container);
  return 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static IDirect3DDevice9* device = [] {
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = p.BackBufferHeight = 16;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    IDirect3DDevice9* d = nullptr;
    IDirect3DDevice9::Create(d3d9::MakeNullBackend(), p, &d);
    SetObjectWorkersEnabled(false);
    return d;
  }();
  xfile::Scene scene;
  std::string error;
  if (!mesh::ReadXScene(data, size, &scene, &error) || !device) return 0;
  ID3DXMesh* mesh = nullptr;
  ID3DXBuffer* adjacency = nullptr;
  ID3DXBuffer* materials = nullptr;
  DWORD count = 0;
  if (SUCCEEDED(D3DXLoadMeshFromXInMemory(data, static_cast<DWORD>(size), D3DXMESH_MANAGED, device, &adjacency,
                                          &materials, nullptr, &count, &mesh, "fuzz.x"))) {
    mesh->DrawSubset(0);
    mesh->Release();
    adjacency->Release();
    materials->Release();
  }
  D3DObject* object = nullptr;
  if (SUCCEEDED(D3DObject::LoadFromMemory(&object, data, size, "fuzz.x", device))) {
    D3DObject* copy = D3DObject::Duplicate(object);
    D3DObject::AdvanceTime(object, 0.3);
    object->SetAnimation(1, 0.2);
    D3DObject::AdvanceTime(object, 0.15);
    object->UpdateFrames();
    object->ForEachMeshContainer(SkinAll, nullptr);
    if (copy) copy->Release();
    object->Release();
  }
  return 0;
}
