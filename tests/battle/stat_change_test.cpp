// The shown size of a value change: bounded by what the value held and the room to its maximum,
// each value cut to an int first.
#include "battle/logic/stat_change.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using sorvane::battle::logic::stat_change_t;

TEST(StatChange, EffectiveDeltaKeepsWithinWhatTheValueCouldTake) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct case_t {
    double before, after, maximum, delta;
    bool limited;
    std::int32_t expected;
  };
  const case_t cases[] = {
      {10, 0, 100, -15, true, -10},        // a loss never exceeds what was there
      {90, 100, 100, 25, true, 10},        // a gain never exceeds the room
      {10, 0, 100, -15, false, -10},       // unlimited, down to 0
      {10, 4, 100, -6, false, -6},         // unlimited, still above 0
      {50, 30.9, 100, -19.1, false, -20},  // cut to ints first
      {40, 40, 100, 0, false, 0},
      {40, 45, 100, nan, false, 5},  // no sum: after - before
      // NaN counts as 0 and values beyond the int range are held at its ends before the sums.
      {nan, 7, 100, 7, false, 7},
      {nan, 0, 100, -5, true, 0},
      {1e300, 1e300, 1e300, -1e300, true, -2147483647},
      {-1e300, 1e300, 1e300, 1e300, false, 2147483647},
      {1e300, -5, 100, 0, false, -2147483647 - 1},
  };
  for (const case_t& c : cases) {
    stat_change_t change{c.before, c.after, c.maximum, c.delta, c.limited, 0};
    EXPECT_EQ(change.effective_delta(), c.expected) << c.before << " " << c.delta;
  }
}

}  // namespace
