// The numbers the display operations hand the gauges: the HP clamp and the hunger test.
#include <gtest/gtest.h>

#include <limits>

#include "battle/interface/gauge_values.h"

namespace {

using sorvane::Interface::clamp_hp;
using sorvane::Interface::is_hungry;

// Both arguments go through clamp_hp as doubles, and each row pins one edge of the conversion to
// the two ints a gauge shows.
TEST(gauge_values_test, HpIsClampedToTheBar) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct case_t {
    double value, maximum;
    int shown, shown_max;
  };
  // The maximum comes out as at least 1, also for NaN, so 10 of NaN shows 1 of 1. Fractions are
  // cut, not rounded: 99.9 of 100.5 gives 99 of 100.
  const case_t cases[] = {
      {50.0, 0.0, 1, 1},        {-5.0, 100.0, 0, 100},
      {150.0, 100.0, 100, 100}, {nan, 100.0, 0, 100},
      {10.0, nan, 1, 1},        {1e300, 1e300, std::numeric_limits<int>::max(), std::numeric_limits<int>::max()},
      {99.9, 100.5, 99, 100},
  };
  for (const case_t& c : cases) {
    const auto hp = clamp_hp(c.value, c.maximum);
    EXPECT_EQ(hp.value, c.shown) << c.value << " of " << c.maximum;
    EXPECT_EQ(hp.maximum, c.shown_max) << c.value << " of " << c.maximum;
  }
}

TEST(gauge_values_test, HungryBelowTheThreshold) {
  struct case_t {
    int value, maximum;
    bool hungry;
  };
  // The test is strict: 25 of 100 equals 0.25 and is not hungry.
  const case_t cases[] = {{20, 100, true}, {30, 100, false}, {25, 100, false}, {0, 0, false}, {5, 0, false}};
  for (const case_t& c : cases)
    EXPECT_EQ(is_hungry(c.value, c.maximum, 0.25f), c.hungry) << c.value << "/" << c.maximum;
}

}  // namespace
