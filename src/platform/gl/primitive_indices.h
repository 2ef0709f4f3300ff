// Turns a draw's primitives into the index list GL is sent: strips and fans become lists (a strip's
// odd triangles swapped to keep their winding), and the indices are offset so that they address the
// draw's vertices as copied into a buffer (or appended to a batch).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/d3d9/backend.h"

namespace gl {

// The lowest and highest vertex the draw addresses: all of its vertices for a plain draw, the
// smallest and largest index for an indexed one. `empty` when an indexed draw has no indices.
struct VertexRange {
  std::uint32_t first = 0, last = 0;
  bool empty = false;
};
VertexRange AddressedVertices(const d3d9::DrawCall& call);

// Appends the draw's primitives as a list (triangles, lines or points) of indices plus `offset`
// (modulo 2^32, so an offset of 0 - first makes vertex `first` index 0).
void AppendListIndices(const d3d9::DrawCall& call, std::uint32_t offset, std::vector<std::uint32_t>& out);

}  // namespace gl
