/*
 * Turns a vertex format code into byte offsets by walking the elements in their fixed order and
 * adding up their sizes; the final sum is the stride.
 */
#include "platform/d3d9/fvf.h"

namespace d3d9 {

FvfLayout DecodeFvf(DWORD fvf) {
  FvfLayout l;
  l.fvf = fvf;
  UINT offset = 0;
  switch (fvf & D3DFVF_POSITION_MASK) {
    case D3DFVF_XYZ:
      l.position_size = 3;
      break;
    case D3DFVF_XYZRHW:
      l.position_size = 4;
      l.pretransformed = true;
      break;
    case D3DFVF_XYZW:
      l.position_size = 4;
      break;
    case D3DFVF_XYZB1:
    case D3DFVF_XYZB2:
    case D3DFVF_XYZB3:
    case D3DFVF_XYZB4:
    case D3DFVF_XYZB5:
      l.position_size = 3;
      l.blend_weights = ((fvf & D3DFVF_POSITION_MASK) - D3DFVF_XYZ) / 2;
      break;
    default:
      // Leaves before the stride is set, so the caller sees 0 and knows the format is unusable.
      return l;
  }
  offset = 4 * (l.position_size + l.blend_weights);
  if (fvf & D3DFVF_NORMAL) {
    l.normal = static_cast<int>(offset);
    offset += 12;
  }
  if (fvf & D3DFVF_PSIZE) {
    l.point_size = static_cast<int>(offset);
    offset += 4;
  }
  if (fvf & D3DFVF_DIFFUSE) {
    l.diffuse = static_cast<int>(offset);
    offset += 4;
  }
  if (fvf & D3DFVF_SPECULAR) {
    l.specular = static_cast<int>(offset);
    offset += 4;
  }
  l.tex_count = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
  // The count field can hold up to 15 but the arrays hold eight sets, so this must come before the
  // loop. The fresh layout also drops the offsets found so far.
  if (l.tex_count > 8) return FvfLayout{};
  for (UINT i = 0; i < l.tex_count; ++i) {
    // Indexed by each set's two-bit code: code 0 means two floats, code 3 means one.
    static constexpr UINT kSizes[4] = {2, 3, 4, 1};
    l.tex_size[i] = kSizes[(fvf >> (16 + 2 * i)) & 3];
    l.tex_offset[i] = static_cast<int>(offset);
    offset += 4 * l.tex_size[i];
  }
  l.stride = offset;
  return l;
}

}  // namespace d3d9
