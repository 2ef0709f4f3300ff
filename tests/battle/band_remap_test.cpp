// The streak chance's probability bands: where each probability lands and which streaks force it.
#include <gtest/gtest.h>

#include "battle/system/band_remap.h"

namespace {

TEST(BandRemap, StretchesEachBandAndForcesLongEnoughStreaks) {
  struct case_t {
    double p;
    double remapped;
    int first_forcing;  // the smallest streak that forces, 0 for none up to 10
  };
  const case_t cases[] = {
      {0.1, -0.001 + 0.1 / 0.15 * 0.176, 1},
      {0.0, -0.001, 1},
      {0.15, 0.175, 1},
      {0.2, 0.149 + 0.05 / 0.15 * 0.176, 2},
      {0.4, 0.299 + 0.1 / 0.15 * 0.176, 0},
      {0.5, 0.5, 3},
      {0.55, 0.525, 0},
      {0.7, 0.675, 2},
      {0.85, 0.825, 1},
      {1.0, 1.001, 1},
  };
  for (const case_t& c : cases) {
    for (int n = 0; n <= 10; ++n) {
      double p = c.p;
      const bool forced = sorvane::battle::band_remap(p, n);
      EXPECT_NEAR(p, c.remapped, 1e-12) << c.p;
      EXPECT_EQ(forced, c.first_forcing != 0 && n >= c.first_forcing) << c.p << " streak " << n;
    }
  }
}

// Each band is stretched in doubles from its own ends: the result is the linear map of the band's
// ends to the bit, not a map through rounded widths.
TEST(BandRemap, TheStretchIsComputedFromTheBandsEnds) {
  struct case_t {
    double p, in_start, in_end, out_start, out_end;
  };
  const case_t cases[] = {
      {0.2, 0.15, 0.3, 0.149, 0.325},
      {0.41, 0.3, 0.45, 0.299, 0.475},
      {0.75, 0.7, 0.85, 0.675, 0.851},
      {0.9, 0.85, 1.0, 0.825, 1.001},
  };
  for (const case_t& c : cases) {
    double p = c.p;
    sorvane::battle::band_remap(p, 0);
    EXPECT_EQ(p, c.out_start + (c.p - c.in_start) / (c.in_end - c.in_start) * (c.out_end - c.out_start)) << c.p;
  }
}

}  // namespace
