// Where a texture level holds any texel that is not wholly transparent, kept per tile of 8 × 8
// texels as a summed-area table so that asking about a rectangle costs four look-ups. Built from the
// level's memory on the first question after a change; the texture drops it whenever that level is
// written (unlock, update), so it never answers from stale texels.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/d3d9/d3d9_constants.h"

namespace d3d9 {

class AlphaCoverage {
 public:
  static constexpr UINT kTile = 8;

  void Invalidate() { valid_ = false; }
  bool Valid() const { return valid_; }
  // Reads `height` rows of `width` texels of `format` (`pitch` bytes a row, top first).
  void Build(D3DFORMAT format, const std::uint8_t* texels, UINT pitch, UINT width, UINT height);
  // True when every texel of [left, right) × [top, bottom) (inside the level) has alpha 0. Answers at
  // tile grain: a tile holding any visible texel counts as visible.
  bool Transparent(UINT left, UINT top, UINT right, UINT bottom) const;

 private:
  bool valid_ = false;
  UINT tiles_x_ = 0, tiles_y_ = 0;
  std::vector<std::uint32_t> sums_;  // (tiles_x_ + 1) × (tiles_y_ + 1): visible tiles above and left
};

}  // namespace d3d9
