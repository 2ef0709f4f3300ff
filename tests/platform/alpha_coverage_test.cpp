// Alpha coverage of a texture level: rectangles answered at the grain of 8 × 8 tiles, on a level
// whose sides are not whole tiles, and from texels of a format with and without alpha.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/d3d9/alpha_coverage.h"

namespace {

TEST(AlphaCoverage, AnswersByTileOnALevelOfPartTiles) {
  constexpr UINT kW = 20, kH = 12;
  std::vector<std::uint8_t> argb(kW * kH * 4, 0);  // A8R8G8B8: bytes b, g, r, a
  argb[(9 * kW + 17) * 4 + 3] = 1;                 // one barely visible texel at (17, 9)
  d3d9::AlphaCoverage c;
  EXPECT_FALSE(c.Transparent(0, 0, 1, 1)) << "nothing is known before it is built";
  c.Build(D3DFMT_A8R8G8B8, argb.data(), kW * 4, kW, kH);
  struct Case {
    UINT l, t, r, b;
    bool transparent;
  };
  const Case cases[] = {
      {0, 0, kW, kH, false},     {17, 9, 18, 10, false}, {16, 8, 20, 12, false},
      {0, 0, 16, kH, true},      {0, 0, kW, 8, true},    {18, 10, 20, 12, false},  // same tile as (17, 9)
      {5, 5, 5, 9, true},                                                          // empty
      {0, 0, kW + 8, kH, false},                                                   // reaches past the level
  };
  for (const Case& k : cases)
    EXPECT_EQ(c.Transparent(k.l, k.t, k.r, k.b), k.transparent) << k.l << "," << k.t << " " << k.r << "," << k.b;
  c.Invalidate();
  EXPECT_FALSE(c.Transparent(0, 0, 16, kH));
}

TEST(AlphaCoverage, FormatWithoutAlphaIsOpaqueEverywhere) {
  std::vector<std::uint8_t> texels(8 * 8 * 2, 0);  // R5G6B5, all black
  d3d9::AlphaCoverage c;
  c.Build(D3DFMT_R5G6B5, texels.data(), 16, 8, 8);
  EXPECT_FALSE(c.Transparent(0, 0, 8, 8));
}

}  // namespace
