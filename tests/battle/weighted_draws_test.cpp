// The weighted draws: the first entry whose weight covers the rest of the draw, the last one past
// them all, none from an empty list.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "battle/logic/weighted_draws.h"

namespace {

using namespace sorvane::battle::logic;
using sorvane::Xorshift::xorshift_t;

// The c that weighted_pick_32 draws from the state with the total.
double draw_of(std::uint32_t state, double total) {
  return static_cast<double>(xorshift_t<32>::draw(state)) / 2147483648.0 * total;
}

TEST(WeightedDraws, TheEntryADrawPicks) {
  const weighted_list_t<std::string> list{{2.0, "a"}, {0.0, "b"}, {3.0, "c"}};
  struct case_t {
    double c;
    const char* entry;
  };
  for (const case_t k : {case_t{0.0, "a"}, case_t{2.0, "a"}, case_t{2.5, "c"}, case_t{5.0, "c"}, case_t{9.0, "c"}})
    EXPECT_EQ(*weighted_entry(list, k.c), k.entry) << k.c;
  const weighted_list_t<std::string> zeros{{0.0, "x"}, {0.0, "y"}};
  EXPECT_EQ(*weighted_entry(zeros, 0.0), "x");
  EXPECT_EQ(*weighted_entry(zeros, 0.5), "y");  // past every weight: the last
}

TEST(WeightedDraws, ADrawEqualToTheFirstWeightTakesTheFirstEntry) {
  const std::uint32_t seed = 0x9E3779B9u;
  const double total = 10.0;
  const double c = draw_of(seed, total);
  const weighted_list_t<int> list{{c, 1}, {total - c, 2}};
  std::uint32_t state = seed;
  EXPECT_EQ(*weighted_pick_32(state, list, total), 1);
  EXPECT_NE(state, seed);
  const weighted_list_t<int> below{{std::nextafter(c, 0.0), 1}, {total, 2}};
  state = seed;
  EXPECT_EQ(*weighted_pick_32(state, below, total), 2);
}

// The summing form draws over the list's own total: the same pick as weighted_pick_32 given it.
TEST(WeightedDraws, TheSummingFormDrawsOverTheListsTotal) {
  const std::uint32_t seed = 0x2545F491u;
  const double c = draw_of(seed, 6.0);
  const weighted_list_t<int> list{{c, 1}, {1.0, 2}, {5.0 - c, 3}};
  std::uint32_t state = seed;
  EXPECT_EQ(*weighted_pick_sum(state, list), 1);
  std::uint32_t stepped = seed;
  xorshift_t<32>::draw(stepped);
  EXPECT_EQ(state, stepped);
}

TEST(WeightedDraws, AnEmptyListDrawsNothingAndLeavesTheStream) {
  const weighted_list_t<int> empty;
  std::uint32_t state = 12345u;
  EXPECT_EQ(weighted_pick_32(state, empty, 1.0), nullptr);
  EXPECT_EQ(state, 12345u);
  xorshift_t<64> stream(0x123456789ull);
  EXPECT_EQ(weighted_pick_64(stream, empty), nullptr);
  EXPECT_EQ(stream.state(), 0x123456789ull);
}

TEST(WeightedDraws, SixtyFourBitDrawScalesTheUnitDrawByTheTotal) {
  xorshift_t<64> probe(0xABCDEF01ull);
  const double c = probe.next_unit() * 4.0;
  const weighted_list_t<int> list{{c, 7}, {4.0 - c, 8}};
  xorshift_t<64> stream(0xABCDEF01ull);
  EXPECT_EQ(*weighted_pick_64(stream, list), 7);
  EXPECT_EQ(stream.state(), probe.state());
}

}  // namespace
