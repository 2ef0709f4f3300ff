/*
 * Builds indexed triangle meshes on a Direct3D 9 device, then hands out, draws and copies their
 * contents. The creation functions and clone methods all lead to Create, which checks the sizes,
 * makes the device objects and fills the fields that the other methods use without null checks.
 * Vertices and indices live in device buffers, while face attributes and the attribute table are
 * plain vectors in the mesh. A filled table takes precedence over the face attributes when
 * drawing.
 */
#include "device/mesh/d3dx_mesh.h"

#include <algorithm>
#include <cstring>

#include "device/mesh/vertex_element.h"
#include "platform/d3d9/backend.h"

namespace {

D3DPOOL PoolOf(DWORD options, DWORD systemmem_bit) {
  // Meshes asking for the default pool get managed memory: it survives a device reset.
  return (options & systemmem_bit) ? D3DPOOL_SYSTEMMEM : D3DPOOL_MANAGED;
}

}  // namespace

HRESULT ID3DXMesh::Create(DWORD faces, DWORD vertices, DWORD options, const D3DVERTEXELEMENT9* declaration,
                          IDirect3DDevice9* device, ID3DXMesh** mesh) {
  if (!mesh) return D3DERR_INVALIDCALL;
  *mesh = nullptr;
  const int length = d3d9::DeclLength(declaration);
  if (!device || length <= 0 || faces == 0 || vertices == 0) return D3DERR_INVALIDCALL;
  const bool index32 = (options & D3DXMESH_32BIT) != 0;
  // 16-bit indices reach 0 to 65535, so 0x10000 vertices still fit and one more needs
  // D3DXMESH_32BIT.
  if (!index32 && vertices > 0x10000) return D3DERR_INVALIDCALL;
  const UINT stride = d3d9::DeclVertexSize(declaration);
  // The products are taken in 64 bits so that the limit below sees the true size: a 64-byte stride
  // times 0x4000000 vertices is 2^32, which 32 bits would wrap to 0.
  const std::uint64_t vertex_bytes = static_cast<std::uint64_t>(stride) * vertices;
  const std::uint64_t index_bytes = static_cast<std::uint64_t>(faces) * 3 * (index32 ? 4 : 2);
  if (stride == 0 || vertex_bytes > 0x7FFFFFFF || index_bytes > 0x7FFFFFFF) return D3DERR_INVALIDCALL;

  // From here the counted reference owns the half-built mesh, so an early return on a failed
  // device call drops it with whatever it already holds.
  CountedRef<ID3DXMesh> made = CountedRef<ID3DXMesh>::Adopt(new ID3DXMesh());
  ID3DXMesh& m = *made;
  m.device_.Rebind(device);
  m.faces_ = faces;
  m.vertices_ = vertices;
  m.options_ = options;
  m.stride_ = stride;
  // The length leaves out the end marker; the extra element stores it, and CloneMesh counts on it
  // being last.
  m.declaration_.assign(declaration, declaration + length + 1);
  if (!d3d9::FvfFromDeclaration(declaration, &m.fvf_)) m.fvf_ = 0;
  IDirect3DVertexDeclaration9* decl = nullptr;
  HRESULT hr = device->CreateVertexDeclaration(declaration, &decl);
  if (FAILED(hr)) return hr;
  m.device_declaration_ = CountedRef<IDirect3DVertexDeclaration9>::Adopt(decl);
  IDirect3DVertexBuffer9* vb = nullptr;
  hr = device->CreateVertexBuffer(static_cast<UINT>(vertex_bytes), 0, m.fvf_, PoolOf(options, D3DXMESH_VB_SYSTEMMEM),
                                  &vb);
  if (FAILED(hr)) return hr;
  m.vertex_buffer_ = CountedRef<IDirect3DVertexBuffer9>::Adopt(vb);
  IDirect3DIndexBuffer9* ib = nullptr;
  hr = device->CreateIndexBuffer(static_cast<UINT>(index_bytes), 0, index32 ? D3DFMT_INDEX32 : D3DFMT_INDEX16,
                                 PoolOf(options, D3DXMESH_IB_SYSTEMMEM), &ib);
  if (FAILED(hr)) return hr;
  m.index_buffer_ = CountedRef<IDirect3DIndexBuffer9>::Adopt(ib);
  // Each face starts with attribute 0 and the table is empty, so DrawSubset(0) draws the whole new
  // mesh.
  m.attributes_.assign(faces, 0);
  *mesh = made.release();
  return D3D_OK;
}

HRESULT D3DXCreateMesh(DWORD faces, DWORD vertices, DWORD options, const D3DVERTEXELEMENT9* declaration,
                       IDirect3DDevice9* device, ID3DXMesh** mesh) {
  return ID3DXMesh::Create(faces, vertices, options, declaration, device, mesh);
}

HRESULT D3DXCreateMeshFVF(DWORD faces, DWORD vertices, DWORD options, DWORD fvf, IDirect3DDevice9* device,
                          ID3DXMesh** mesh) {
  D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
  // Cleared here as well, because a format without a declaration returns before Create could do
  // it.
  if (mesh) *mesh = nullptr;
  if (!d3d9::DeclarationFromFvf(fvf, declaration)) return D3DERR_INVALIDCALL;
  return ID3DXMesh::Create(faces, vertices, options, declaration, device, mesh);
}

HRESULT ID3DXMesh::GetDeclaration(D3DVERTEXELEMENT9* declaration) const {
  if (!declaration) return D3DERR_INVALIDCALL;
  std::copy(declaration_.begin(), declaration_.end(), declaration);
  return D3D_OK;
}

// The caller gets a reference of its own and must Release it; the buffer getters below work the
// same way.
HRESULT ID3DXMesh::GetDevice(IDirect3DDevice9** device) const {
  if (!device) return D3DERR_INVALIDCALL;
  *device = device_;
  (*device)->AddRef();
  return D3D_OK;
}

HRESULT ID3DXMesh::GetVertexBuffer(IDirect3DVertexBuffer9** buffer) const {
  if (!buffer) return D3DERR_INVALIDCALL;
  *buffer = vertex_buffer_;
  (*buffer)->AddRef();
  return D3D_OK;
}

HRESULT ID3DXMesh::GetIndexBuffer(IDirect3DIndexBuffer9** buffer) const {
  if (!buffer) return D3DERR_INVALIDCALL;
  *buffer = index_buffer_;
  (*buffer)->AddRef();
  return D3D_OK;
}

HRESULT ID3DXMesh::LockVertexBuffer(DWORD flags, void** data) { return vertex_buffer_->Lock(0, 0, data, flags); }
HRESULT ID3DXMesh::UnlockVertexBuffer() { return vertex_buffer_->Unlock(); }
HRESULT ID3DXMesh::LockIndexBuffer(DWORD flags, void** data) { return index_buffer_->Lock(0, 0, data, flags); }
HRESULT ID3DXMesh::UnlockIndexBuffer() { return index_buffer_->Unlock(); }

// Gives direct access to the mesh's own vector, so unlocking has nothing to copy back. A second
// lock before the unlock fails, and the flags are ignored.
HRESULT ID3DXMesh::LockAttributeBuffer(DWORD, DWORD** data) {
  if (!data || attributes_locked_) return D3DERR_INVALIDCALL;
  attributes_locked_ = true;
  *data = attributes_.data();
  return D3D_OK;
}

HRESULT ID3DXMesh::UnlockAttributeBuffer() {
  if (!attributes_locked_) return D3DERR_INVALIDCALL;
  attributes_locked_ = false;
  return D3D_OK;
}

HRESULT ID3DXMesh::GetAttributeTable(D3DXATTRIBUTERANGE* table, DWORD* size) const {
  if (!size) return D3DERR_INVALIDCALL;
  *size = static_cast<DWORD>(table_.size());
  if (table) std::copy(table_.begin(), table_.end(), table);
  return D3D_OK;
}

HRESULT ID3DXMesh::SetAttributeTable(const D3DXATTRIBUTERANGE* table, DWORD size) {
  if (size && !table) return D3DERR_INVALIDCALL;
  for (DWORD i = 0; i < size; ++i) {
    const D3DXATTRIBUTERANGE& r = table[i];
    // Subtracting from the limit avoids the overflow that FaceStart + FaceCount could have: with
    // 10 faces, a start of 8 and a count of 3 fails as 3 > 2. The start is tested first so that
    // the subtraction cannot wrap.
    if (r.FaceStart > faces_ || r.FaceCount > faces_ - r.FaceStart || r.VertexStart > vertices_ ||
        r.VertexCount > vertices_ - r.VertexStart)
      return D3DERR_INVALIDCALL;
  }
  // Replaced only after all ranges have passed, so a refused call keeps the old table.
  table_.assign(table, table + size);
  return D3D_OK;
}

const std::uint8_t* ID3DXMesh::VertexData() const { return vertex_buffer_->Data().data(); }
std::uint8_t* ID3DXMesh::VertexData() { return vertex_buffer_->WritableData(); }

DWORD ID3DXMesh::Index(DWORD i) const {
  return d3d9::ReadIndex(index_buffer_->Data().data(), (options_ & D3DXMESH_32BIT) != 0, i);
}

HRESULT ID3DXMesh::DrawSubset(DWORD attribute) {
  IDirect3DDevice9* d = device_;
  HRESULT hr = d->SetVertexDeclaration(device_declaration_);
  if (SUCCEEDED(hr)) hr = d->SetStreamSource(0, vertex_buffer_, 0, stride_);
  if (SUCCEEDED(hr)) hr = d->SetIndices(index_buffer_);
  if (FAILED(hr)) return hr;
  auto draw = [&](DWORD first_face, DWORD faces, DWORD first_vertex, DWORD vertices) {
    return d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, first_vertex, vertices, first_face * 3, faces);
  };
  if (!table_.empty()) {
    for (const D3DXATTRIBUTERANGE& r : table_) {
      if (r.AttribId != attribute || r.FaceCount == 0) continue;
      hr = draw(r.FaceStart, r.FaceCount, r.VertexStart, r.VertexCount);
      if (FAILED(hr)) return hr;
    }
    return D3D_OK;
  }
  for (DWORD f = 0; f < faces_;) {
    if (attributes_[f] != attribute) {
      ++f;
      continue;
    }
    // Joins neighbouring faces into one draw call: attributes 0 1 1 0 1 asked for 1 give faces 1
    // to 2, then face 4. The vertices a run uses are not known here, so the whole vertex range is
    // passed.
    DWORD end = f;
    while (end < faces_ && attributes_[end] == attribute) ++end;
    hr = draw(f, end - f, 0, vertices_);
    if (FAILED(hr)) return hr;
    f = end;
  }
  return D3D_OK;
}

HRESULT ID3DXMesh::CloneMesh(DWORD options, const D3DVERTEXELEMENT9* declaration, IDirect3DDevice9* device,
                             ID3DXMesh** clone) const {
  if (!clone) return D3DERR_INVALIDCALL;
  *clone = nullptr;
  ID3DXMesh* made = nullptr;
  // A null device means this mesh's own. Create repeats its checks, so a 16-bit clone of a mesh
  // with more than 0x10000 vertices fails here.
  HRESULT hr = Create(faces_, vertices_, options, declaration, device ? device : device_.get(), &made);
  if (FAILED(hr)) return hr;
  CountedRef<ID3DXMesh> out = CountedRef<ID3DXMesh>::Adopt(made);
  // Vertices: each element of the new layout takes the old element of the same usage and index.
  const std::uint8_t* src = VertexData();
  std::uint8_t* dst = made->VertexData();
  for (std::size_t e = 0; e + 1 < made->declaration_.size(); ++e) {
    const D3DVERTEXELEMENT9& to = made->declaration_[e];
    const D3DVERTEXELEMENT9* from = mesh::FindElement(declaration_.data(), to.Usage, to.UsageIndex);
    if (!from) continue;
    const UINT bytes = d3d9::DeclTypeSize(to.Type);
    for (DWORD v = 0; v < vertices_; ++v) {
      const std::uint8_t* s = src + static_cast<std::size_t>(v) * stride_ + from->Offset;
      std::uint8_t* t = dst + static_cast<std::size_t>(v) * made->stride_ + to.Offset;
      if (from->Type == to.Type) {
        std::memcpy(t, s, bytes);
      } else {
        // Differing types meet in four floats as a common form, while equal types are copied byte
        // for byte and lose nothing.
        float value[4];
        mesh::ReadElement(s, from->Type, value);
        mesh::WriteElement(t, to.Type, value);
      }
    }
  }
  // Indices, in the clone's index size.
  void* indices = nullptr;
  hr = made->LockIndexBuffer(0, &indices);
  if (FAILED(hr)) return hr;
  const bool index32 = (made->options_ & D3DXMESH_32BIT) != 0;
  for (DWORD i = 0; i < faces_ * 3; ++i) {
    const DWORD v = Index(i);
    if (index32)
      std::memcpy(static_cast<std::uint8_t*>(indices) + static_cast<std::size_t>(i) * 4, &v, 4);
    else {
      // Narrowing keeps any index below the vertex count, since Create allowed at most 0x10000
      // vertices for this size.
      const std::uint16_t s = static_cast<std::uint16_t>(v);
      std::memcpy(static_cast<std::uint8_t*>(indices) + static_cast<std::size_t>(i) * 2, &s, 2);
    }
  }
  made->UnlockIndexBuffer();
  // The clone has the same faces and vertex numbers in the same order, so attributes and table
  // ranges carry over unchanged.
  made->attributes_ = attributes_;
  made->table_ = table_;
  *clone = out.release();
  return D3D_OK;
}

HRESULT ID3DXMesh::CloneMeshFVF(DWORD options, DWORD fvf, IDirect3DDevice9* device, ID3DXMesh** clone) const {
  D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
  if (clone) *clone = nullptr;
  if (!d3d9::DeclarationFromFvf(fvf, declaration)) return D3DERR_INVALIDCALL;
  return CloneMesh(options, declaration, device, clone);
}
