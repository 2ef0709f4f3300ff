/*
 * Decodes each row to RGBA to mark tiles with visible alpha, then sums the marks so that
 * Transparent() can count those in a rectangle by subtraction. Before Build(), or beyond the
 * level's tiles, the answer is false.
 */
#include "platform/d3d9/alpha_coverage.h"

#include "platform/d3d9/format.h"

namespace d3d9 {

void AlphaCoverage::Build(D3DFORMAT format, const std::uint8_t* texels, UINT pitch, UINT width, UINT height) {
  tiles_x_ = (width + kTile - 1) / kTile;
  tiles_y_ = (height + kTile - 1) / kTile;
  std::vector<std::uint8_t> visible(static_cast<std::size_t>(tiles_x_) * tiles_y_, 0);
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * 4);
  for (UINT y = 0; y < height; ++y) {
    RowToRGBA(format, texels + static_cast<std::size_t>(y) * pitch, rgba.data(), width);
    std::uint8_t* row = &visible[static_cast<std::size_t>(y / kTile) * tiles_x_];
    for (UINT x = 0; x < width; ++x)
      if (rgba[static_cast<std::size_t>(x) * 4 + 3] != 0) row[x / kTile] = 1;
  }
  const UINT stride = tiles_x_ + 1;
  // The extra first row and column stay 0, so rectangles touching the top or left edge need no
  // special case.
  sums_.assign(static_cast<std::size_t>(stride) * (tiles_y_ + 1), 0);
  for (UINT ty = 0; ty < tiles_y_; ++ty)
    for (UINT tx = 0; tx < tiles_x_; ++tx)
      sums_[(ty + 1) * stride + tx + 1] = visible[static_cast<std::size_t>(ty) * tiles_x_ + tx] +
                                          sums_[ty * stride + tx + 1] + sums_[(ty + 1) * stride + tx] -
                                          sums_[ty * stride + tx];
  valid_ = true;
}

bool AlphaCoverage::Transparent(UINT left, UINT top, UINT right, UINT bottom) const {
  if (!valid_ || left >= right || top >= bottom) return valid_;
  const UINT x0 = left / kTile, y0 = top / kTile;
  // Rounds outward to whole tiles: left 4 and right 12 cover tiles 0 and 1, so a visible texel at
  // x 14 also counts.
  const UINT x1 = (right + kTile - 1) / kTile, y1 = (bottom + kTile - 1) / kTile;
  if (x1 > tiles_x_ || y1 > tiles_y_) return false;
  const UINT stride = tiles_x_ + 1;
  // The unsigned subtractions may wrap midway; adding the corner back restores the exact count.
  return sums_[y1 * stride + x1] - sums_[y0 * stride + x1] - sums_[y1 * stride + x0] + sums_[y0 * stride + x0] == 0;
}

}  // namespace d3d9
