#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "data/weighted_pick.h"
#include "data_fixture.h"

namespace {

using namespace sorvane::data;
using sorvane::Xorshift::xorshift_t;

class WeightedPick : public data_test::data_test_t {};

TEST_F(WeightedPick, ZeroWeightsPickTheFirstAndEveryPickTakesOneStep) {
  for (std::uint64_t seed : {1ull, 0x9E3779B97F4A7C15ull, 0xFFFFFFFFull}) {
    xorshift_t<64> rng(seed);
    const weighted_entry_t zeros[] = {{0.0, 7}, {0.0, 8}};
    EXPECT_EQ(&weighted_pick(rng, zeros), &zeros[0].id);
    xorshift_t<64> once(seed);
    once.next();
    EXPECT_EQ(rng.state(), once.state());
  }
}

TEST_F(WeightedPick, DrawFallsIntoTheBucketOfItsWeight) {
  const weighted_entry_t entries[] = {{1.0, 10}, {2.0, 20}, {0.0, 30}, {3.0, 40}};
  int seen[4] = {};
  for (std::uint64_t seed = 1; seed <= 200; ++seed) {
    xorshift_t<64> rng(seed * 0x2545F4914F6CDD1Dull);
    xorshift_t<64> copy = rng;
    const double t = copy.next_unit() * 6.0;
    const int expected = t <= 1.0 ? 10 : t <= 3.0 ? 20 : 40;
    const int picked = weighted_pick(rng, entries);
    EXPECT_EQ(picked, expected) << seed;
    ++seen[picked / 10 - 1];
  }
  EXPECT_EQ(seen[2], 0);  // a zero weight after the first entry is never picked
  EXPECT_GT(seen[0], 0);
  EXPECT_GT(seen[3], seen[0]);
  // A walk that finds nothing (NaN weights) ends on the last entry.
  const weighted_entry_t broken[] = {{1.0, 1}, {std::numeric_limits<double>::quiet_NaN(), 2}};
  xorshift_t<64> rng(5);
  EXPECT_EQ(weighted_pick(rng, broken), 2);
  // An empty list is a caller's fault: logged, 0, no draw.
  const std::uint64_t before = rng.state();
  EXPECT_EQ(weighted_pick(rng, {}), 0);
  EXPECT_EQ(rng.state(), before);
  EXPECT_NE(log().find("weighted_pick: error: empty list."), std::string::npos);
}

TEST_F(WeightedPick, ChanceTestsDrawOnlyBetweenTheBounds) {
  const struct {
    double p;
    bool draws;
  } cases[] = {{1.0, false}, {2.0, false}, {0.0, false}, {-1.0, false}, {std::nan(""), false}, {0.5, true}};
  for (const auto& c : cases) {
    xorshift_t<64> rng(77);
    xorshift_t<64> copy = rng;
    const bool result = chance_from_rng(rng, c.p);
    if (c.draws) {
      EXPECT_EQ(result, c.p > copy.next_unit());
      EXPECT_EQ(rng.state(), copy.state());
    } else {
      EXPECT_EQ(rng.state(), copy.state()) << c.p;
      EXPECT_EQ(result, c.p >= 1.0) << c.p;
    }
  }
}

TEST_F(WeightedPick, CurveChanceFromTheConfiguredCurve) {
  // Defaults: x0 1, x1 55, y0 12.0, y1 6.0.
  const struct {
    double x;
    int n;
    double p;
  } cases[] = {{1, 0, 1.0 / 12}, {55, 0, 1.0 / 6}, {200, 0, 1.0 / 6}, {-50, 0, 1.0 / 12}, {28, 1, 1.0 / 81}};
  for (const auto& c : cases) {
    for (std::uint32_t seed : {1u, 12345u, 0xDEADBEEFu, 0x80000000u}) {
      curve_state_t state{c.n, seed};
      std::uint32_t copy = seed;
      const double draw = xorshift_t<32>::draw(copy) / 2147483648.0;
      EXPECT_EQ(config_curve_check(state, c.x), c.p > draw) << c.x << " " << seed;
      EXPECT_EQ(state.state, copy);
    }
  }
  // h at most 1 is a sure thing, without a step.
  std::uint32_t state = 99;
  EXPECT_TRUE(curve_chance({3, 0, 10, 1.0, 1.0}, 4, state));
  EXPECT_EQ(state, 99u);
  EXPECT_TRUE(curve_chance({3, 3, 3, 2.0, 0.5}, 0, state));  // x0 = x1: f = 1, so h = y1 = 0.5
  EXPECT_EQ(state, 99u);
}

TEST_F(WeightedPick, ConfigPairsLeaveOutZeroValues) {
  xorshift_t<64> rng(3);
  const std::uint64_t before = rng.state();
  EXPECT_EQ(pick_config_weighted(false, rng), 0);  // no btConfig: no pair has a value
  EXPECT_EQ(rng.state(), before);

  vdl::writer_t config(vdl::writer_t::root_t::array);
  for (int i = 0; i < 104; ++i) config.put_int(0);
  for (int i = 0; i < 8; ++i) {  // pairs 104..119: only pair 2 has a value
    config.put_double(5.0);
    config.put_int(i == 2 ? 42 : 0);
  }
  for (int i = 0; i < 4; ++i) {  // pairs 120..127: 120 is a checker, then {weight, value}
    config.put_double(i == 1 ? 0.0 : 1.0);
    config.put_int(i + 1);
  }
  put("btConfig", config.close());
  sorvane::battle::bt_config_t::instance().reset();
  for (int i = 0; i < 20; ++i) EXPECT_EQ(pick_config_weighted(false, rng), 42);
  // Short table from 122: {0.0, 2}, {1.0, 3}, {1.0, 4} and a pair past the end (value 0, left out);
  // the zero weight is picked only by a draw of exactly 0.
  for (int i = 0; i < 20; ++i) {
    const int value = pick_config_weighted(true, rng);
    EXPECT_TRUE(value == 3 || value == 4) << value;
  }
}

}  // namespace
