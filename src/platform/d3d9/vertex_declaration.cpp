#include "platform/d3d9/vertex_declaration.h"

#include <algorithm>
#include <cstring>

namespace d3d9 {
namespace {

D3DVERTEXELEMENT9 Element(UINT offset, BYTE type, BYTE usage, BYTE index) {
  return D3DVERTEXELEMENT9{0, static_cast<WORD>(offset), type, D3DDECLMETHOD_DEFAULT, usage, index};
}

bool SameElement(const D3DVERTEXELEMENT9& a, const D3DVERTEXELEMENT9& b) {
  return a.Stream == b.Stream && a.Offset == b.Offset && a.Type == b.Type && a.Method == b.Method &&
         a.Usage == b.Usage && a.UsageIndex == b.UsageIndex;
}

BYTE FloatType(UINT floats) { return static_cast<BYTE>(D3DDECLTYPE_FLOAT1 + floats - 1); }

bool KnownUsage(BYTE usage) { return usage <= D3DDECLUSAGE_BINORMAL || usage == 9 || usage == 10 || usage == 8; }

}  // namespace

UINT DeclTypeSize(BYTE type) {
  switch (type) {
    case D3DDECLTYPE_FLOAT1:
    case D3DDECLTYPE_D3DCOLOR:
    case D3DDECLTYPE_UBYTE4:
    case D3DDECLTYPE_UBYTE4N:
    case D3DDECLTYPE_SHORT2:
    case D3DDECLTYPE_SHORT2N:
    case D3DDECLTYPE_USHORT2N:
      return 4;
    case D3DDECLTYPE_FLOAT2:
    case D3DDECLTYPE_SHORT4:
    case D3DDECLTYPE_SHORT4N:
    case D3DDECLTYPE_USHORT4N:
      return 8;
    case D3DDECLTYPE_FLOAT3:
      return 12;
    case D3DDECLTYPE_FLOAT4:
      return 16;
    default:
      return 0;
  }
}

UINT DeclTypeComponents(BYTE type) {
  switch (type) {
    case D3DDECLTYPE_FLOAT1:
      return 1;
    case D3DDECLTYPE_FLOAT2:
    case D3DDECLTYPE_SHORT2:
    case D3DDECLTYPE_SHORT2N:
    case D3DDECLTYPE_USHORT2N:
      return 2;
    case D3DDECLTYPE_FLOAT3:
      return 3;
    default:
      return DeclTypeSize(type) ? 4 : 0;
  }
}

bool IsDeclEnd(const D3DVERTEXELEMENT9& e) { return e.Stream == 0xFF; }

int DeclLength(const D3DVERTEXELEMENT9* elements) {
  if (!elements) return -1;
  for (UINT i = 0; i < MAX_FVF_DECL_SIZE; ++i) {
    const D3DVERTEXELEMENT9& e = elements[i];
    if (IsDeclEnd(e)) return static_cast<int>(i);
    if (e.Stream >= kMaxStreams || DeclTypeSize(e.Type) == 0 || !KnownUsage(e.Usage)) return -1;
  }
  return -1;
}

UINT DeclVertexSize(const D3DVERTEXELEMENT9* elements) { return DeclStreamSize(elements, 0); }

UINT DeclStreamSize(const D3DVERTEXELEMENT9* elements, UINT stream) {
  const int n = DeclLength(elements);
  UINT size = 0;
  for (int i = 0; i < n; ++i)
    if (elements[i].Stream == stream) size = std::max(size, elements[i].Offset + DeclTypeSize(elements[i].Type));
  return size;
}

bool DeclarationFromFvf(DWORD fvf, D3DVERTEXELEMENT9* out) {
  if (!out) return false;
  UINT n = 0, offset = 0;
  auto add = [&](BYTE type, BYTE usage, BYTE index) {
    out[n++] = Element(offset, type, usage, index);
    offset += DeclTypeSize(type);
  };
  const DWORD position = fvf & D3DFVF_POSITION_MASK;
  if (position == D3DFVF_XYZ) {
    add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0);
  } else if (position == D3DFVF_XYZRHW) {
    add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITIONT, 0);
  } else if (position == D3DFVF_XYZW) {
    add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITION, 0);
  } else if (position >= D3DFVF_XYZB1 && position <= D3DFVF_XYZB5) {
    add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0);
    const UINT betas = (position - D3DFVF_XYZRHW) / 2;  // XYZB1 holds one
    const bool ubyte4 = (fvf & D3DFVF_LASTBETA_UBYTE4) != 0, color = (fvf & D3DFVF_LASTBETA_D3DCOLOR) != 0;
    const UINT weights = betas - (ubyte4 || color ? 1 : 0);
    if (weights > 4) return false;
    if (weights > 0) add(FloatType(weights), D3DDECLUSAGE_BLENDWEIGHT, 0);
    if (ubyte4) add(D3DDECLTYPE_UBYTE4, D3DDECLUSAGE_BLENDINDICES, 0);
    if (color && !ubyte4) add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_BLENDINDICES, 0);
  } else {
    return false;
  }
  if (fvf & D3DFVF_NORMAL) add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0);
  if (fvf & D3DFVF_PSIZE) add(D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_PSIZE, 0);
  if (fvf & D3DFVF_DIFFUSE) add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0);
  if (fvf & D3DFVF_SPECULAR) add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1);
  const UINT sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
  if (sets > 8) return false;
  for (UINT i = 0; i < sets; ++i) {
    static constexpr UINT kFloats[4] = {2, 3, 4, 1};
    add(FloatType(kFloats[(fvf >> (16 + 2 * i)) & 3]), D3DDECLUSAGE_TEXCOORD, static_cast<BYTE>(i));
  }
  out[n] = D3DDECL_END();
  return true;
}

bool FvfFromDeclaration(const D3DVERTEXELEMENT9* elements, DWORD* fvf) {
  if (!fvf) return false;
  *fvf = 0;
  const int n = DeclLength(elements);
  if (n < 0) return false;
  DWORD position = 0, rest = 0, last_beta = 0;
  UINT weights = 0, sets = 0;
  bool indices = false;
  for (int i = 0; i < n; ++i) {
    const D3DVERTEXELEMENT9& e = elements[i];
    if (e.Stream != 0) return false;  // an FVF describes one stream
    const bool floats = e.Type <= D3DDECLTYPE_FLOAT4;
    switch (e.Usage) {
      case D3DDECLUSAGE_POSITION:
        position = e.Type == D3DDECLTYPE_FLOAT4 ? D3DFVF_XYZW : D3DFVF_XYZ;
        break;
      case D3DDECLUSAGE_POSITIONT:
        position = D3DFVF_XYZRHW;
        break;
      case D3DDECLUSAGE_BLENDWEIGHT:
        if (!floats) return false;
        weights = e.Type - D3DDECLTYPE_FLOAT1 + 1;
        break;
      case D3DDECLUSAGE_BLENDINDICES:
        indices = true;
        last_beta = e.Type == D3DDECLTYPE_UBYTE4 ? D3DFVF_LASTBETA_UBYTE4 : D3DFVF_LASTBETA_D3DCOLOR;
        break;
      case D3DDECLUSAGE_NORMAL:
        rest |= D3DFVF_NORMAL;
        break;
      case D3DDECLUSAGE_PSIZE:
        rest |= D3DFVF_PSIZE;
        break;
      case D3DDECLUSAGE_COLOR:
        rest |= e.UsageIndex == 0 ? D3DFVF_DIFFUSE : D3DFVF_SPECULAR;
        break;
      case D3DDECLUSAGE_TEXCOORD: {
        if (!floats || e.UsageIndex >= 8) return false;
        static constexpr DWORD kBits[4] = {3, 0, 1, 2};  // by floats - 1
        rest |= kBits[e.Type - D3DDECLTYPE_FLOAT1] << (16 + 2 * e.UsageIndex);
        sets = std::max<UINT>(sets, e.UsageIndex + 1u);
        break;
      }
      default:
        return false;
    }
  }
  if (weights || indices) {
    if (position != D3DFVF_XYZ) return false;
    const UINT betas = weights + (indices ? 1 : 0);
    if (betas > 5) return false;
    position = D3DFVF_XYZRHW + 2 * betas;
  }
  if (!position) return false;
  const DWORD candidate = position | rest | last_beta | (sets << D3DFVF_TEXCOUNT_SHIFT);
  // The FVF must lay the vertex out exactly as the declaration does.
  D3DVERTEXELEMENT9 again[MAX_FVF_DECL_SIZE];
  if (!DeclarationFromFvf(candidate, again)) return false;
  for (int i = 0; i <= n; ++i)
    if (!SameElement(again[i], elements[i])) return false;
  *fvf = candidate;
  return true;
}

UINT FvfVertexSize(DWORD fvf) {
  D3DVERTEXELEMENT9 elements[MAX_FVF_DECL_SIZE];
  return DeclarationFromFvf(fvf, elements) ? DeclVertexSize(elements) : 0;
}

}  // namespace d3d9

HRESULT IDirect3DVertexDeclaration9::GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count) const {
  if (!count) return D3DERR_INVALIDCALL;
  *count = static_cast<UINT>(elements_.size());
  if (elements) std::copy(elements_.begin(), elements_.end(), elements);
  return D3D_OK;
}
