// The window's vertical dots per inch from its drawable scale: 96 for a window that is not scaled or
// has no size, more where its drawable holds more pixels than it has units.
#include <gtest/gtest.h>

#include "platform/window_dpi.h"

namespace {

TEST(WindowDpi, TheDrawableScaleOfTheStandard96) {
  struct row_t {
    int units, pixels, dpi;
  };
  for (const row_t& r : {row_t{720, 720, 96},
                         {720, 1440, 192},
                         {720, 1080, 144},
                         {720, 0, 96},
                         {0, 1440, 96},
                         {-720, 720, 96},
                         {1 << 30, 1, 1}})
    EXPECT_EQ(platform::DpiOfScale(r.units, r.pixels), r.dpi) << r.units << " " << r.pixels;
}

TEST(WindowDpi, WithoutAWindowTheStandardStands) { EXPECT_EQ(platform::WindowVerticalDpi(), platform::kStandardDpi); }

}  // namespace
