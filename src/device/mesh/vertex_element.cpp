/*
 * Converts single vertex elements between their packed declaration types and four floats, and
 * looks up or appends elements in a declaration array. ReadElement and WriteElement switch over
 * the same types and go through Load and Store for multi-byte components, so a type added to one
 * needs its mirror in the other. The global functions check for null before handing over to the
 * mesh namespace, which does not check. No state is kept between calls.
 */
#include "device/mesh/vertex_element.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "device/mesh/d3dx_mesh.h"

namespace mesh {
namespace {

template <class T>
T Load(const std::uint8_t* at, int i) {
  // Copied byte by byte because an element may start at an address not aligned for T.
  T v;
  std::memcpy(&v, at + i * sizeof(T), sizeof(T));
  return v;
}

template <class T>
void Store(std::uint8_t* at, int i, T v) {
  std::memcpy(at + i * sizeof(T), &v, sizeof(T));
}

}  // namespace

// The defaults are set first and each case overwrites just the components its type has, so a
// SHORT2 leaves out[2] at 0 and out[3] at 1. A type without a case reads as (0, 0, 0, 1).
void ReadElement(const std::uint8_t* at, BYTE type, float out[4]) {
  out[0] = out[1] = out[2] = 0.0f;
  out[3] = 1.0f;
  const int n = static_cast<int>(d3d9::DeclTypeComponents(type));
  switch (type) {
    case D3DDECLTYPE_FLOAT1:
    case D3DDECLTYPE_FLOAT2:
    case D3DDECLTYPE_FLOAT3:
    case D3DDECLTYPE_FLOAT4:
      for (int i = 0; i < n; ++i) out[i] = Load<float>(at, i);
      break;
    case D3DDECLTYPE_D3DCOLOR: {
      // The packed value holds alpha in the top byte, then red, green and blue: 0x80FF4000 reads
      // as r 1.0, g 0.251, b 0, a 0.502.
      const std::uint32_t c = Load<std::uint32_t>(at, 0);
      out[0] = static_cast<float>((c >> 16) & 0xFF) / 255.0f;
      out[1] = static_cast<float>((c >> 8) & 0xFF) / 255.0f;
      out[2] = static_cast<float>(c & 0xFF) / 255.0f;
      out[3] = static_cast<float>(c >> 24) / 255.0f;
      break;
    }
    case D3DDECLTYPE_UBYTE4:
    case D3DDECLTYPE_UBYTE4N:
      for (int i = 0; i < 4; ++i) out[i] = at[i] / (type == D3DDECLTYPE_UBYTE4N ? 255.0f : 1.0f);
      break;
    case D3DDECLTYPE_SHORT2:
    case D3DDECLTYPE_SHORT4:
    case D3DDECLTYPE_SHORT2N:
    case D3DDECLTYPE_SHORT4N: {
      const bool norm = type == D3DDECLTYPE_SHORT2N || type == D3DDECLTYPE_SHORT4N;
      // Dividing by 32767 makes 32767 exactly 1; −32768 comes out just below −1, and WriteElement
      // would store it back as −32767.
      for (int i = 0; i < n; ++i) out[i] = Load<std::int16_t>(at, i) / (norm ? 32767.0f : 1.0f);
      break;
    }
    case D3DDECLTYPE_USHORT2N:
    case D3DDECLTYPE_USHORT4N:
      for (int i = 0; i < n; ++i) out[i] = Load<std::uint16_t>(at, i) / 65535.0f;
      break;
    default:
      break;
  }
}

// Out-of-range input is clamped to what the type can hold, since a plain narrowing cast would
// wrap. A type without a case leaves the bytes at `at` untouched.
void WriteElement(std::uint8_t* at, BYTE type, const float in[4]) {
  const int n = static_cast<int>(d3d9::DeclTypeComponents(type));
  // Clamps before scaling, then rounds to nearest with halves away from zero: at scale 255, 0.5
  // gives 127.5 and so 128, and 1.2 gives 255.
  auto unit = [](float v, float scale) { return std::lround(std::clamp(v, 0.0f, 1.0f) * scale); };
  switch (type) {
    case D3DDECLTYPE_FLOAT1:
    case D3DDECLTYPE_FLOAT2:
    case D3DDECLTYPE_FLOAT3:
    case D3DDECLTYPE_FLOAT4:
      for (int i = 0; i < n; ++i) Store<float>(at, i, in[i]);
      break;
    case D3DDECLTYPE_D3DCOLOR:
      Store<std::uint32_t>(at, 0,
                           static_cast<std::uint32_t>(unit(in[3], 255) << 24 | unit(in[0], 255) << 16 |
                                                      unit(in[1], 255) << 8 | unit(in[2], 255)));
      break;
    case D3DDECLTYPE_UBYTE4:
      for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(std::clamp(std::lround(in[i]), 0L, 255L));
      break;
    case D3DDECLTYPE_UBYTE4N:
      for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(unit(in[i], 255));
      break;
    case D3DDECLTYPE_SHORT2:
    case D3DDECLTYPE_SHORT4:
      for (int i = 0; i < n; ++i)
        Store<std::int16_t>(at, i, static_cast<std::int16_t>(std::clamp(std::lround(in[i]), -32768L, 32767L)));
      break;
    case D3DDECLTYPE_SHORT2N:
    case D3DDECLTYPE_SHORT4N:
      // Symmetric range: −1 stores −32767, and 0.5 gives 16383.5, stored as 16384.
      for (int i = 0; i < n; ++i)
        Store<std::int16_t>(at, i, static_cast<std::int16_t>(std::lround(std::clamp(in[i], -1.0f, 1.0f) * 32767)));
      break;
    case D3DDECLTYPE_USHORT2N:
    case D3DDECLTYPE_USHORT4N:
      for (int i = 0; i < n; ++i) Store<std::uint16_t>(at, i, static_cast<std::uint16_t>(unit(in[i], 65535)));
      break;
    default:
      break;
  }
}

const D3DVERTEXELEMENT9* FindElement(const D3DVERTEXELEMENT9* declaration, BYTE usage, BYTE index) {
  // The count leaves out the end marker, whose usage and index are both 0 and would otherwise
  // match a search for position 0. The stream is not compared, and the first match wins.
  const int n = d3d9::DeclLength(declaration);
  for (int i = 0; i < n; ++i)
    if (declaration[i].Usage == usage && declaration[i].UsageIndex == index) return &declaration[i];
  return nullptr;
}

int ElementOffset(const D3DVERTEXELEMENT9* declaration, BYTE usage, BYTE index) {
  const D3DVERTEXELEMENT9* e = FindElement(declaration, usage, index);
  return e ? e->Offset : -1;
}

}  // namespace mesh

int GetVertexElementOffset(const D3DVERTEXELEMENT9* declaration, BYTE usage, BYTE index) {
  return declaration ? mesh::ElementOffset(declaration, usage, index) : -1;
}

int GetMeshVertexElementOffset(const ID3DXMesh* mesh, BYTE usage, BYTE index) {
  return mesh ? mesh::ElementOffset(mesh->Declaration().data(), usage, index) : -1;
}

int AddVertexElement(D3DVERTEXELEMENT9* declaration, const D3DVERTEXELEMENT9& element) {
  if (!declaration) return -1;
  const int n = d3d9::DeclLength(declaration);
  if (n < 0) return -1;
  const UINT size = d3d9::DeclVertexSize(declaration);
  // Checked before the room and type tests, so an element already present succeeds even in a full
  // declaration, whatever type was asked for.
  if (mesh::FindElement(declaration, element.Usage, element.UsageIndex)) return static_cast<int>(size);
  // Two slots are needed, for the element and the moved end marker: the last one written is n + 1,
  // which must stay below MAX_FVF_DECL_SIZE.
  if (n + 1 >= static_cast<int>(MAX_FVF_DECL_SIZE) || d3d9::DeclTypeSize(element.Type) == 0) return -1;
  D3DVERTEXELEMENT9 added = element;
  added.Stream = 0;
  // The caller's stream and offset are ignored. After a lone FLOAT3 position of 12 bytes, a FLOAT2
  // lands at offset 12 and the answer is 20.
  added.Offset = static_cast<WORD>(size);
  declaration[n] = added;
  declaration[n + 1] = D3DDECL_END();
  return static_cast<int>(size + d3d9::DeclTypeSize(added.Type));
}

int AddVertexElement(D3DVERTEXELEMENT9* declaration, BYTE usage, BYTE index, BYTE type) {
  // The zero stream and offset are placeholders that the other overload fills in.
  return AddVertexElement(declaration, D3DVERTEXELEMENT9{0, 0, type, D3DDECLMETHOD_DEFAULT, usage, index});
}
