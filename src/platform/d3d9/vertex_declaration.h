// Vertex declarations: the elements of a vertex (where each sits, its type, what it is for) as
// Direct3D 9 describes them, a list ending in D3DDECL_END. A flexible vertex format (FVF) converts to
// one; a declaration converts back to an FVF when it says nothing an FVF cannot say in FVF order.
#pragma once

#include <vector>

#include "platform/counted_object.h"
#include "platform/d3d9/d3d9_constants.h"

class IDirect3DDevice9;

enum D3DDECLTYPE : BYTE {
  D3DDECLTYPE_FLOAT1 = 0,
  D3DDECLTYPE_FLOAT2 = 1,
  D3DDECLTYPE_FLOAT3 = 2,
  D3DDECLTYPE_FLOAT4 = 3,
  D3DDECLTYPE_D3DCOLOR = 4,
  D3DDECLTYPE_UBYTE4 = 5,
  D3DDECLTYPE_SHORT2 = 6,
  D3DDECLTYPE_SHORT4 = 7,
  D3DDECLTYPE_UBYTE4N = 8,
  D3DDECLTYPE_SHORT2N = 9,
  D3DDECLTYPE_SHORT4N = 10,
  D3DDECLTYPE_USHORT2N = 11,
  D3DDECLTYPE_USHORT4N = 12,
  D3DDECLTYPE_UNUSED = 17,
};

enum D3DDECLMETHOD : BYTE { D3DDECLMETHOD_DEFAULT = 0 };

enum D3DDECLUSAGE : BYTE {
  D3DDECLUSAGE_POSITION = 0,
  D3DDECLUSAGE_BLENDWEIGHT = 1,
  D3DDECLUSAGE_BLENDINDICES = 2,
  D3DDECLUSAGE_NORMAL = 3,
  D3DDECLUSAGE_PSIZE = 4,
  D3DDECLUSAGE_TEXCOORD = 5,
  D3DDECLUSAGE_TANGENT = 6,
  D3DDECLUSAGE_BINORMAL = 7,
  D3DDECLUSAGE_POSITIONT = 9,
  D3DDECLUSAGE_COLOR = 10,
};

struct D3DVERTEXELEMENT9 {
  WORD Stream;
  WORD Offset;
  BYTE Type;
  BYTE Method;
  BYTE Usage;
  BYTE UsageIndex;
};

// Elements a declaration holds at most, its end marker included.
constexpr UINT MAX_FVF_DECL_SIZE = 65;
constexpr D3DVERTEXELEMENT9 D3DDECL_END() { return D3DVERTEXELEMENT9{0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0, 0}; }

namespace d3d9 {

// Bytes of an element of the type; 0 for an unknown type.
UINT DeclTypeSize(BYTE type);
// Components of an element of the type (a colour has four).
UINT DeclTypeComponents(BYTE type);
bool IsDeclEnd(const D3DVERTEXELEMENT9& e);
// Elements before the end marker; -1 when no end marker comes within MAX_FVF_DECL_SIZE or an element
// is not one a vertex can hold (a stream beyond kMaxStreams, an unknown type or usage).
int DeclLength(const D3DVERTEXELEMENT9* elements);
// Bytes of a vertex of stream 0: the end of its furthest element.
UINT DeclVertexSize(const D3DVERTEXELEMENT9* elements);
// The same for any stream (0 when the declaration reads nothing from it).
UINT DeclStreamSize(const D3DVERTEXELEMENT9* elements, UINT stream);
// The declaration of an FVF into `out` (room for MAX_FVF_DECL_SIZE elements); false for an FVF
// without a position or with more than eight coordinate sets.
bool DeclarationFromFvf(DWORD fvf, D3DVERTEXELEMENT9* out);
// The FVF that lays vertices out as the declaration does; false when there is none.
bool FvfFromDeclaration(const D3DVERTEXELEMENT9* elements, DWORD* fvf);
// Bytes of a vertex of an FVF (0 when it has no position).
UINT FvfVertexSize(DWORD fvf);

}  // namespace d3d9

// A declaration made by the device; its elements cannot change.
class IDirect3DVertexDeclaration9 final : public CountedObject<> {
 public:
  // Copies the elements with the end marker into `elements` (room for MAX_FVF_DECL_SIZE when
  // null asks only the count); `count` gets the number copied.
  HRESULT GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count) const;
  const std::vector<D3DVERTEXELEMENT9>& Elements() const { return elements_; }  // end marker included

 private:
  friend class IDirect3DDevice9;
  explicit IDirect3DVertexDeclaration9(std::vector<D3DVERTEXELEMENT9> elements) : elements_(std::move(elements)) {}
  std::vector<D3DVERTEXELEMENT9> elements_;
};
