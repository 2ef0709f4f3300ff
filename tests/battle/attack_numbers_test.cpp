// The number rules of the attack value: the percents' rates, the clamps, the truncation in floating
// point and the sure-kill, infinite and survival values at their exact doubles.
#include "battle/logic/attack_numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace sorvane::battle::logic;

TEST(AttackNumbers, PercentRatesNormaliseWhenThePercentsReachAHundred) {
  struct row_t {
    int critical, miss, sure_kill;
    double critical_rate, sure_kill_rate;
  };
  const row_t rows[] = {
      {60, 0, 60, 0.5, 0.5},   // both rates become a half
      {10, 20, 30, 0.1, 0.3},  // below a hundred: plain percents
      {0, 100, 0, 0.0, 0.0},   // a hundred with no critical nor sure kill: zero, not a division by zero
      {50, 50, 0, 1.0, 0.0},   // the miss percent only pushes the sum over
  };
  for (const row_t& r : rows) {
    EXPECT_DOUBLE_EQ(percent_rate(r.critical, r.critical, r.miss, r.sure_kill), r.critical_rate) << r.critical;
    EXPECT_DOUBLE_EQ(percent_rate(r.sure_kill, r.critical, r.miss, r.sure_kill), r.sure_kill_rate) << r.sure_kill;
  }
}

TEST(AttackNumbers, NotAboveOneBecomesOneAndANaNToo) {
  EXPECT_EQ(at_least_one(0.25), 1.0);
  EXPECT_EQ(at_least_one(1.0), 1.0);
  EXPECT_EQ(at_least_one(-7.0), 1.0);
  EXPECT_EQ(at_least_one(std::nan("")), 1.0);
  EXPECT_EQ(at_least_one(1.5), 1.5);
}

TEST(AttackNumbers, TruncationStaysInFloatingPoint) {
  const double largest_float = 3.4028234663852886e38;
  EXPECT_EQ(integer_part(largest_float * 1.5), largest_float * 1.5);
  EXPECT_EQ(integer_part(std::numeric_limits<double>::infinity()), std::numeric_limits<double>::infinity());
  EXPECT_EQ(integer_part(41.9), 41.0);
  EXPECT_EQ(integer_part(-2.7), -2.0);
  EXPECT_EQ(integer_part(1e15 + 0.5), 1e15);
}

TEST(AttackNumbers, SureKillValueIsTheLargestDoubleBelowTheNextPowerOfTen) {
  struct row_t {
    double hp, max_hp, r, expected;
  };
  const row_t rows[] = {
      {523, 100, 12, 999.9999999999999}, {30, 523, 12, 999.9999999999999}, {30, 100, 523, 999.9999999999999},
      {1000, 50, 3, 9999.999999999998},  {7, 9, 2, 9.999999999999998},
  };
  for (const row_t& r : rows) EXPECT_EQ(sure_kill_value(r.hp, r.max_hp, r.r), r.expected) << r.hp << " " << r.max_hp;
  EXPECT_EQ(sure_kill_value(523, 0, 0), std::nextafter(1000.0, 0.0));
}

TEST(AttackNumbers, InfiniteValueStopsJustShortOfTheNextWholeHp) {
  EXPECT_EQ(infinite_value(50), 50.99999999999999);
  EXPECT_EQ(infinite_value(50), std::nextafter(51.0, 0.0));
  // A fractional maximum keeps the larger of the two.
  EXPECT_EQ(infinite_value(50.5), std::nextafter(51.0, 0.0));
}

TEST(AttackNumbers, NeverLethalLeavesOneHp) {
  EXPECT_EQ(surviving_value(30, 40), 29.0);
  EXPECT_EQ(30 - surviving_value(30, 40), 1.0);
  EXPECT_EQ(surviving_value(30, 29), 29.0);    // leaves exactly 1: untouched
  EXPECT_EQ(surviving_value(30, 29.5), 29.0);  // would leave 0.5
  EXPECT_EQ(surviving_value(30, 10), 10.0);
}

TEST(AttackNumbers, ExtremesKeepTheSmallestNegativeAndTheLargestOther) {
  extremes_t only_negative;
  only_negative.see(-0.25);
  only_negative.see(-0.5);
  only_negative.see(-0.1);
  EXPECT_EQ(only_negative.lowest, -0.5);
  EXPECT_EQ(only_negative.highest, 0.0);

  extremes_t mixed;
  mixed.see(0.3);
  mixed.see(-0.2);
  mixed.see(0.7);
  mixed.see(std::nanf(""));
  EXPECT_DOUBLE_EQ(mixed.sum(), 0.5);
}
