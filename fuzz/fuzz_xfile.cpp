// X mesh files (text, binary and MSZIP-compressed): the input is the file. It is read into a tree,
// understood (counts, indices, materials, references, nesting all checked) and, when whole, loaded
// into a mesh on a null device with its adjacency and materials.
#include <cstddef>
#include <cstdint>
#include <string>

#include "device/mesh/d3dx_mesh_loader.h"
#include "platform/d3d9/null_backend.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static IDirect3DDevice9* device = [] {
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = p.BackBufferHeight = 16;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    IDirect3DDevice9* d = nullptr;
    IDirect3DDevice9::Create(d3d9::MakeNullBackend(), p, &d);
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
  return 0;
}
