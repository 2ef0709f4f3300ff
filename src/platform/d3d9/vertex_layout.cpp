#include "platform/d3d9/vertex_layout.h"

#include <array>
#include <cstddef>

namespace d3d9 {

VertexLayout LayoutOfDeclaration(const D3DVERTEXELEMENT9* elements) {
  VertexLayout l;
  const int n = DeclLength(elements);
  if (n < 0) return l;
  UINT base[kMaxStreams] = {};
  UINT total = 0;
  for (UINT s = 0; s < kMaxStreams; ++s) {
    base[s] = total;
    l.stream_bytes[s] = DeclStreamSize(elements, s);
    total += l.stream_bytes[s];
    if (s > 0 && l.stream_bytes[s] > 0) l.multi_stream = true;
  }
  auto take = [&base](VertexInput& in, const D3DVERTEXELEMENT9& e) {
    if (in.offset >= 0) return;  // the first element of a usage and index counts
    in.offset = static_cast<int>(base[e.Stream] + e.Offset);
    in.type = e.Type;
  };
  for (int i = 0; i < n; ++i) {
    const D3DVERTEXELEMENT9& e = elements[i];
    switch (e.Usage) {
      case D3DDECLUSAGE_POSITION:
      case D3DDECLUSAGE_POSITIONT:
        if (e.UsageIndex != 0 || l.position.offset >= 0) break;
        take(l.position, e);
        l.pretransformed = e.Usage == D3DDECLUSAGE_POSITIONT;
        break;
      case D3DDECLUSAGE_NORMAL:
        if (e.UsageIndex == 0) take(l.normal, e);
        break;
      case D3DDECLUSAGE_TANGENT:
        if (e.UsageIndex == 0) take(l.tangent, e);
        break;
      case D3DDECLUSAGE_BINORMAL:
        if (e.UsageIndex == 0) take(l.binormal, e);
        break;
      case D3DDECLUSAGE_PSIZE:
        if (e.UsageIndex == 0) take(l.point_size, e);
        break;
      case D3DDECLUSAGE_COLOR:
        if (e.UsageIndex == 0) take(l.diffuse, e);
        if (e.UsageIndex == 1) take(l.specular, e);
        break;
      case D3DDECLUSAGE_TEXCOORD:
        if (e.UsageIndex < 8 && l.tex[e.UsageIndex].offset < 0) {
          take(l.tex[e.UsageIndex], e);
          l.tex_size[e.UsageIndex] = DeclTypeComponents(e.Type);
        }
        break;
      default:
        break;
    }
  }
  if (l.position.offset < 0) return VertexLayout{};
  l.stride = l.multi_stream ? total : DeclVertexSize(elements);
  return l;
}

VertexLayout LayoutOfFvf(DWORD fvf) {
  // Draws switch among a few formats many times a frame: the last few layouts are kept (per thread,
  // each device being used by one).
  struct known_t {
    DWORD fvf = 0;
    bool made = false;
    VertexLayout layout;
  };
  constexpr std::size_t kKept = 4;
  thread_local std::array<known_t, kKept> known{};
  thread_local std::size_t next = 0;
  for (const known_t& k : known)
    if (k.made && k.fvf == fvf) return k.layout;
  D3DVERTEXELEMENT9 elements[MAX_FVF_DECL_SIZE];
  VertexLayout layout;
  if (DeclarationFromFvf(fvf, elements)) layout = LayoutOfDeclaration(elements);
  known[next] = known_t{fvf, true, layout};
  next = (next + 1) % kKept;
  return layout;
}

}  // namespace d3d9
