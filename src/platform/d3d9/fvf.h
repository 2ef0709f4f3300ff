// Layout of a flexible vertex format: where each element sits in a vertex and how big the vertex is.
#pragma once

#include "platform/d3d9/d3d9_constants.h"

namespace d3d9 {

struct FvfLayout {
  DWORD fvf = 0;
  UINT stride = 0;         // bytes per vertex; 0 when the format is not usable
  UINT position_size = 0;  // floats of the position: 3 (XYZ), 4 (XYZRHW or XYZW)
  bool pretransformed = false;
  UINT blend_weights = 0;  // floats of blend weights after the position
  int normal = -1;         // byte offsets, -1 when absent
  int point_size = -1;
  int diffuse = -1;
  int specular = -1;
  UINT tex_count = 0;
  int tex_offset[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
  UINT tex_size[8] = {};  // floats per texture-coordinate set
};

// Decodes a vertex format; the stride is 0 for formats without a position.
FvfLayout DecodeFvf(DWORD fvf);

}  // namespace d3d9
