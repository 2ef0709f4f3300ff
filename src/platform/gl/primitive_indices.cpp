/*
 * AddressedVertices finds the span of vertices a draw uses, and AppendListIndices writes its
 * primitives as list indices. An offset of minus the span's first vertex rebases them: vertices
 * 100 to 103 become 0 to 3.
 */
#include "platform/gl/primitive_indices.h"

#include <algorithm>
#include <cstring>

#include "platform/d3d9/device.h"

namespace gl {

VertexRange AddressedVertices(const d3d9::DrawCall& c) {
  VertexRange r;
  if (!c.indices) {
    r.last = c.vertex_count ? c.vertex_count - 1 : 0;
    return r;
  }
  if (c.index_count == 0) {
    r.empty = true;
    return r;
  }
  // Starts at the largest value so that the first index read replaces it.
  r.first = 0xFFFFFFFFu;
  for (UINT i = 0; i < c.index_count; ++i) {
    const std::uint32_t v = c.Index(i);
    r.first = std::min(r.first, v), r.last = std::max(r.last, v);
  }
  return r;
}

void AppendListIndices(const d3d9::DrawCall& c, std::uint32_t offset, std::vector<std::uint32_t>& out) {
  const UINT n = c.primitive_count;
  auto at = [&](UINT i) { return offset + c.Index(i); };
  switch (c.type) {
    case D3DPT_TRIANGLELIST:
    case D3DPT_LINELIST:
    case D3DPT_POINTLIST: {
      const UINT count = IDirect3DDevice9::VertexCount(c.type, n);
      for (UINT i = 0; i < count; ++i) out.push_back(at(i));
      break;
    }
    case D3DPT_TRIANGLESTRIP:
      for (UINT i = 0; i < n; ++i) {
        // Triangle 1 of a strip is sent as 2, 1, 3 instead of 1, 2, 3.
        if (i & 1) {
          out.push_back(at(i + 1));
          out.push_back(at(i));
        } else {
          out.push_back(at(i));
          out.push_back(at(i + 1));
        }
        out.push_back(at(i + 2));
      }
      break;
    case D3DPT_TRIANGLEFAN:
      // Every triangle shares vertex 0: triangle 1 is 0, 2, 3.
      for (UINT i = 0; i < n; ++i) {
        out.push_back(at(0));
        out.push_back(at(i + 1));
        out.push_back(at(i + 2));
      }
      break;
    case D3DPT_LINESTRIP:
      for (UINT i = 0; i < n; ++i) {
        out.push_back(at(i));
        out.push_back(at(i + 1));
      }
      break;
  }
}

}  // namespace gl
