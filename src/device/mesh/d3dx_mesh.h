// ID3DXMesh: a counted triangle mesh on the device, as D3DX's meshes are used here: a vertex buffer
// laid out by a declaration (or the FVF it converts to), an index buffer (16-bit, or 32-bit with
// D3DXMESH_32BIT), one attribute (material id) per face and the attribute table of ranges that
// DrawSubset draws. Its buffers never live in the default pool, so meshes survive a device reset.
#pragma once

#include <vector>

#include "platform/counted_ref.h"
#include "platform/d3d9/device.h"
#include "platform/d3d9/vertex_declaration.h"
#include "platform/d3dx9_math.h"

constexpr DWORD D3DXMESH_32BIT = 0x001;
constexpr DWORD D3DXMESH_VB_SYSTEMMEM = 0x010;
constexpr DWORD D3DXMESH_VB_MANAGED = 0x020;
constexpr DWORD D3DXMESH_VB_WRITEONLY = 0x040;
constexpr DWORD D3DXMESH_VB_DYNAMIC = 0x080;
constexpr DWORD D3DXMESH_IB_SYSTEMMEM = 0x100;
constexpr DWORD D3DXMESH_IB_MANAGED = 0x200;
constexpr DWORD D3DXMESH_IB_WRITEONLY = 0x400;
constexpr DWORD D3DXMESH_IB_DYNAMIC = 0x800;
constexpr DWORD D3DXMESH_SYSTEMMEM = D3DXMESH_VB_SYSTEMMEM | D3DXMESH_IB_SYSTEMMEM;
constexpr DWORD D3DXMESH_MANAGED = D3DXMESH_VB_MANAGED | D3DXMESH_IB_MANAGED;
constexpr DWORD D3DXMESH_WRITEONLY = D3DXMESH_VB_WRITEONLY | D3DXMESH_IB_WRITEONLY;
constexpr DWORD D3DXMESH_DYNAMIC = D3DXMESH_VB_DYNAMIC | D3DXMESH_IB_DYNAMIC;

// One run of faces of one attribute, and the vertices they use.
struct D3DXATTRIBUTERANGE {
  DWORD AttribId;
  DWORD FaceStart;
  DWORD FaceCount;
  DWORD VertexStart;
  DWORD VertexCount;
};

// A material of a loaded mesh with the texture file it names (null for none).
struct D3DXMATERIAL {
  D3DMATERIAL9 MatD3D;
  char* pTextureFilename;
};

class ID3DXMesh final : public CountedObject<> {
 public:
  // A mesh of `faces` triangles and `vertices` vertices laid out by `declaration`, all zero.
  static HRESULT Create(DWORD faces, DWORD vertices, DWORD options, const D3DVERTEXELEMENT9* declaration,
                        IDirect3DDevice9* device, ID3DXMesh** mesh);

  DWORD GetNumFaces() const { return faces_; }
  DWORD GetNumVertices() const { return vertices_; }
  DWORD GetNumBytesPerVertex() const { return stride_; }
  DWORD GetOptions() const { return options_; }
  // The FVF of the declaration, 0 when no FVF describes it.
  DWORD GetFVF() const { return fvf_; }
  // Copies the declaration with its end marker (room for MAX_FVF_DECL_SIZE elements).
  HRESULT GetDeclaration(D3DVERTEXELEMENT9* declaration) const;
  const std::vector<D3DVERTEXELEMENT9>& Declaration() const { return declaration_; }
  HRESULT GetDevice(IDirect3DDevice9** device) const;

  HRESULT GetVertexBuffer(IDirect3DVertexBuffer9** buffer) const;
  HRESULT GetIndexBuffer(IDirect3DIndexBuffer9** buffer) const;
  HRESULT LockVertexBuffer(DWORD flags, void** data);
  HRESULT UnlockVertexBuffer();
  HRESULT LockIndexBuffer(DWORD flags, void** data);
  HRESULT UnlockIndexBuffer();
  HRESULT LockAttributeBuffer(DWORD flags, DWORD** data);
  HRESULT UnlockAttributeBuffer();

  // Copies the table into `table` (when not null); `size` gets the number of ranges.
  HRESULT GetAttributeTable(D3DXATTRIBUTERANGE* table, DWORD* size) const;
  HRESULT SetAttributeTable(const D3DXATTRIBUTERANGE* table, DWORD size);

  // Draws the faces of one attribute under the current device states: the ranges of the table with
  // that id, or without a table each run of faces that has it.
  HRESULT DrawSubset(DWORD attribute);

  // A copy laid out by another declaration: elements found in both (by usage and usage index) are
  // copied, converted where their types differ; new ones start at zero. Indices, attributes and the
  // table are copied; D3DXMESH_32BIT in `options` chooses the new index size.
  HRESULT CloneMesh(DWORD options, const D3DVERTEXELEMENT9* declaration, IDirect3DDevice9* device,
                    ID3DXMesh** clone) const;
  HRESULT CloneMeshFVF(DWORD options, DWORD fvf, IDirect3DDevice9* device, ID3DXMesh** clone) const;

  // Three neighbours per face (0xFFFFFFFF for an open edge): faces meet across an edge whose end
  // points lie within `epsilon` of each other, whichever vertices they use.
  HRESULT GenerateAdjacency(float epsilon, DWORD* adjacency) const;

  // Access for the geometry helpers (no lock needed; main thread only). The writable form counts as
  // a write of the vertex buffer: the device's copy of it is made again before its next draw.
  const std::uint8_t* VertexData() const;
  std::uint8_t* VertexData();
  // Index `i` of the index buffer (corner i % 3 of face i / 3).
  DWORD Index(DWORD i) const;
  const std::vector<DWORD>& Attributes() const { return attributes_; }

 private:
  ID3DXMesh() = default;
  ~ID3DXMesh() override = default;

  CountedRef<IDirect3DDevice9> device_;
  DWORD faces_ = 0, vertices_ = 0, options_ = 0, fvf_ = 0, stride_ = 0;
  std::vector<D3DVERTEXELEMENT9> declaration_;  // end marker included
  CountedRef<IDirect3DVertexDeclaration9> device_declaration_;
  CountedRef<IDirect3DVertexBuffer9> vertex_buffer_;
  CountedRef<IDirect3DIndexBuffer9> index_buffer_;
  std::vector<DWORD> attributes_;
  std::vector<D3DXATTRIBUTERANGE> table_;
  bool attributes_locked_ = false;
};

using LPD3DXMESH = ID3DXMesh*;

HRESULT D3DXCreateMesh(DWORD faces, DWORD vertices, DWORD options, const D3DVERTEXELEMENT9* declaration,
                       IDirect3DDevice9* device, ID3DXMesh** mesh);
HRESULT D3DXCreateMeshFVF(DWORD faces, DWORD vertices, DWORD options, DWORD fvf, IDirect3DDevice9* device,
                          ID3DXMesh** mesh);
