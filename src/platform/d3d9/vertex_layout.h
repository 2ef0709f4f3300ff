// Where a draw finds what the fixed-function pipeline reads in a vertex: position, normal, the two
// colours, point size and texture-coordinate sets 0..7, each with its byte offset and element type,
// wherever its declaration put it; and the tangent and binormal that only effect programs read.
// Other elements (blend weights) ride along. Made from a declaration; an FVF converts to a declaration first.
// A declaration over several streams lays them side by side in one vertex, which a draw interleaves.
#pragma once

#include "platform/d3d9/vertex_declaration.h"

namespace d3d9 {

// One input: its byte offset in the vertex (-1 when absent) and its D3DDECLTYPE.
struct VertexInput {
  int offset = -1;
  BYTE type = D3DDECLTYPE_UNUSED;
  bool operator==(const VertexInput&) const = default;
};

struct VertexLayout {
  UINT stride = 0;  // bytes per vertex; 0 when the layout is not usable (no position)
  bool pretransformed = false;
  VertexInput position, normal, diffuse, specular, point_size;
  VertexInput tangent, binormal;
  VertexInput tex[8];
  UINT tex_size[8] = {};  // components of each texture-coordinate set, 0 when absent
  // A declaration over several streams: the bytes read from each (0: none). Offsets above are then
  // into the vertex the streams make side by side, stream 0 first, and stride is its size.
  bool multi_stream = false;
  UINT stream_bytes[kMaxStreams] = {};

  bool operator==(const VertexLayout&) const = default;
};

// The layout of a declaration (stride: its vertex size); unusable for an invalid declaration.
VertexLayout LayoutOfDeclaration(const D3DVERTEXELEMENT9* elements);
// The layout of an FVF, through its declaration.
VertexLayout LayoutOfFvf(DWORD fvf);

}  // namespace d3d9
