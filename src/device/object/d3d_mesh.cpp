/*
 * Frees what a mesh container owns and rewrites the alpha of its vertex colours in place. Both
 * alpha methods start from the colours kept at the first call, so repeated calls replace one
 * another instead of multiplying. SetAlphaByPosition goes through SetAlpha first, which settles
 * the worker jobs, adds a colour element when there is none and fills loaded_colors_.
 */
#include "device/object/d3d_mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "device/mesh/vertex_element.h"
#include "device/object/object_workers.h"

namespace {

// A vertex colour element as a D3DCOLOR, whatever its type.
D3DCOLOR ReadColor(const std::uint8_t* at, BYTE type) {
  D3DCOLOR c = 0;
  if (type == D3DDECLTYPE_D3DCOLOR) return std::memcpy(&c, at, 4), c;
  float f[4];
  mesh::ReadElement(at, type, f);
  auto byte = [](float v) { return static_cast<unsigned>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  // Float colours are stored red, green, blue, alpha, while D3DCOLOR_ARGB takes alpha first.
  return D3DCOLOR_ARGB(byte(f[3]), byte(f[0]), byte(f[1]), byte(f[2]));
}

void WriteColor(std::uint8_t* at, BYTE type, D3DCOLOR c) {
  if (type == D3DDECLTYPE_D3DCOLOR) {
    std::memcpy(at, &c, 4);
    return;
  }
  const float f[4] = {((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f, (c >> 24) / 255.0f};
  mesh::WriteElement(at, type, f);
}

}  // namespace

D3DMesh::D3DMesh() : D3DXMESHCONTAINER{} {}

// The base is zeroed on construction, so a container given up half built can be deleted too. The
// materials' file name pointers are not freed here: they point into texture_names.
D3DMesh::~D3DMesh() {
  for (D3DTexture* t : textures)
    if (t) t->Release();
  if (Skin()) Skin()->Release();
  if (Mesh()) Mesh()->Release();
  delete[] Name;
}

HRESULT D3DMesh::SetAlpha(int alpha) {
  ID3DXMesh* mesh = Mesh();
  if (!mesh) return D3DERR_INVALIDCALL;
  alpha = std::clamp(alpha, 0, 255);
  // Jobs read this mesh and the skin weights' layout: none may be queued or running while they change.
  RunObjectWorkers();
  const D3DVERTEXELEMENT9* color = mesh::FindElement(mesh->Declaration().data(), D3DDECLUSAGE_COLOR, 0);
  if (!color) {
    D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
    mesh->GetDeclaration(declaration);
    if (AddVertexElement(declaration, D3DDECLUSAGE_COLOR, 0, D3DDECLTYPE_D3DCOLOR) < 0) return D3DERR_INVALIDCALL;
    IDirect3DDevice9* device = nullptr;
    mesh->GetDevice(&device);
    ID3DXMesh* clone = nullptr;
    const HRESULT hr = mesh->CloneMesh(mesh->GetOptions(), declaration, device, &clone);
    if (device) device->Release();
    if (FAILED(hr)) return hr;
    const D3DVERTEXELEMENT9* added = mesh::FindElement(clone->Declaration().data(), D3DDECLUSAGE_COLOR, 0);
    const DWORD stride = clone->GetNumBytesPerVertex();
    const D3DCOLOR white = 0xFFFFFFFFu;
    for (DWORD v = 0; v < clone->GetNumVertices(); ++v)
      std::memcpy(clone->VertexData() + static_cast<std::size_t>(v) * stride + added->Offset, &white, 4);
    mesh->Release();
    // The local pointer moves to the clone too, since the rest of the method writes through it.
    MeshData.pMesh = mesh = clone;
    color = added;
    // The skin weights hold a layout of their own, which must match the vertices they are applied
    // to.
    if (Skin()) Skin()->SetDeclaration(clone->Declaration().data());
  }
  const DWORD stride = mesh->GetNumBytesPerVertex();
  std::uint8_t* data = mesh->VertexData();
  // Taken once, before the first write; reading them again later would take already faded colours
  // for the loaded ones.
  if (!colors_kept_) {
    loaded_colors_.resize(mesh->GetNumVertices());
    for (DWORD v = 0; v < mesh->GetNumVertices(); ++v)
      loaded_colors_[v] = ReadColor(data + static_cast<std::size_t>(v) * stride + color->Offset, color->Type);
    colors_kept_ = true;
  }
  for (DWORD v = 0; v < mesh->GetNumVertices() && v < loaded_colors_.size(); ++v) {
    const D3DCOLOR loaded = loaded_colors_[v];
    // Integer division truncates: a loaded alpha of 128 with alpha 128 gives 16384 / 255 = 64.
    const DWORD a = ((loaded >> 24) * static_cast<DWORD>(alpha)) / 255;
    WriteColor(data + static_cast<std::size_t>(v) * stride + color->Offset, color->Type,
               (a << 24) | (loaded & 0x00FFFFFFu));
  }
  return D3D_OK;
}

HRESULT D3DMesh::SetAlphaByPosition(const std::function<float(const D3DXVECTOR3&)>& factor) {
  // The colour element and the loaded colours, as SetAlpha makes them.
  if (const HRESULT hr = SetAlpha(255); FAILED(hr)) return hr;
  // Fetched only now, because SetAlpha may have replaced the mesh with a clone.
  ID3DXMesh* mesh = Mesh();
  const D3DVERTEXELEMENT9* color = mesh::FindElement(mesh->Declaration().data(), D3DDECLUSAGE_COLOR, 0);
  const D3DVERTEXELEMENT9* position = mesh::FindElement(mesh->Declaration().data(), D3DDECLUSAGE_POSITION, 0);
  if (!color || !position) return D3DERR_INVALIDCALL;
  const DWORD stride = mesh->GetNumBytesPerVertex();
  std::uint8_t* data = mesh->VertexData();
  for (DWORD v = 0; v < mesh->GetNumVertices() && v < loaded_colors_.size(); ++v) {
    std::uint8_t* vertex = data + static_cast<std::size_t>(v) * stride;
    float p[4] = {0, 0, 0, 0};
    mesh::ReadElement(vertex + position->Offset, position->Type, p);
    float j = factor(D3DXVECTOR3(p[0], p[1], p[2]));
    // NaN is tested first because clamp would let it through, and turning it into an integer is
    // undefined.
    j = std::isnan(j) ? 0.0f : std::clamp(j, 0.0f, 1.0f);  // a flat box gives no gradient
    const D3DCOLOR loaded = loaded_colors_[v];
    // A loaded alpha of 255 with a factor of 0.5 gives 127.5, stored as 127.
    const auto a = static_cast<DWORD>(std::clamp(static_cast<float>(loaded >> 24) * j, 0.0f, 255.0f));
    WriteColor(vertex + color->Offset, color->Type, (a << 24) | (loaded & 0x00FFFFFFu));
  }
  return D3D_OK;
}
