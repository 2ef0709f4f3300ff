#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <numeric>
#include <vector>

#include "core/random/seed_source.h"
#include "core/random/xorshift.h"

namespace {

using sorvane::Xorshift::xorshift_t;

// The expected values below were worked out separately from the published step rules (Marsaglia's
// reference state for the 128-bit generator gives 3701687786 = 0xDCA345EA first).
TEST(Xorshift, StepsFollowTheirRules) {
  xorshift_t<32> g32(2463534242u);
  for (std::uint32_t expected : {0x2b1f4d63u, 0x94dacb7au, 0x7b0859a0u, 0x77b0567eu, 0xd28ab0e1u})
    EXPECT_EQ(g32.next(), expected);

  xorshift_t<64> g64(0x0123456789ABCDEFull);
  EXPECT_EQ(g64.low, 0x89ABCDEFu);  // low word first
  EXPECT_EQ(g64.high, 0x01234567u);
  for (std::uint64_t expected : {0x3f2800d6569e01b4ull, 0x606f949a3cebd0b7ull, 0xc69bba40dddccad6ull,
                                 0xbdc162a6bf8906c3ull, 0xacccfee2b873c40eull})
    EXPECT_EQ(g64.next(), expected);

  xorshift_t<128> g128 = xorshift_t<128>::fallback();
  for (std::uint32_t expected : {0xdca345eau, 0x1b5116e6u, 0x951049aau, 0xd88d00b0u, 0x1ec7825eu})
    EXPECT_EQ(g128.next(), expected);
}

TEST(Xorshift, DiscardEqualsThatManySteps) {
  xorshift_t<128> a(1, 2, 3, 4);
  a.discard(1000);
  EXPECT_EQ(a, xorshift_t<128>(0x10c3c7bc, 0xe9f3390f, 0xf16883e2, 0x50aec61f));
  a.discard(0);
  EXPECT_EQ(a, xorshift_t<128>(0x10c3c7bc, 0xe9f3390f, 0xf16883e2, 0x50aec61f));

  xorshift_t<64> b(1ull);
  b.discard(1000);
  EXPECT_EQ(b.state(), 0x9e8b2325c8f3382dull);

  xorshift_t<32> c(7), d(7);
  c.discard(13);
  for (int i = 0; i < 13; ++i) d.next();
  EXPECT_EQ(c.x, d.x);
}

// A source of scripted words that counts the draws taken.
struct scripted_t {
  std::deque<std::uint32_t> words;
  int draws = 0;
  std::uint32_t operator()() {
    ++draws;
    const std::uint32_t w = words.front();
    words.pop_front();
    return w;
  }
};

TEST(UniformRule, RejectsOnlyTheIncompleteTopRange) {
  using sorvane::Xorshift::uniform_inclusive;
  struct Case {
    std::uint32_t lo, hi;
    std::vector<std::uint32_t> words;
    std::uint32_t expected;
    int draws;
  };
  const Case cases[] = {
      // n = 1: one word is drawn and always kept.
      {5, 5, {0xFFFFFFFF}, 5, 1},
      // n = 3: 0xFFFFFFFF % 3 = 0, so only r = 0xFFFFFFFF is rejected.
      {10, 12, {0xFFFFFFFF, 7}, 11, 2},
      {10, 12, {0xFFFFFFFE}, 12, 1},
      // n = 6: the top 4 words (0xFFFFFFFC..) are rejected.
      {0, 5, {0xFFFFFFFC, 0xFFFFFFFF, 0xFFFFFFFB}, 0xFFFFFFFBu % 6, 3},
      // n = 2^31: 0xFFFFFFFF % n = n - 1, every word is kept.
      {0, 0x7FFFFFFF, {0xFFFFFFFF}, 0x7FFFFFFF, 1},
      // n = 2^32: one raw word.
      {0, 0xFFFFFFFF, {0xDEADBEEF}, 0xDEADBEEF, 1},
      // Ends given the other way round.
      {12, 10, {4}, 11, 1},
  };
  for (const Case& c : cases) {
    scripted_t source{{c.words.begin(), c.words.end()}};
    EXPECT_EQ(uniform_inclusive(source, c.lo, c.hi), c.expected) << c.lo << ".." << c.hi;
    EXPECT_EQ(source.draws, c.draws) << c.lo << ".." << c.hi;
  }
}

TEST(UniformRule, HalfOpenAndThirtyOneBitSources) {
  scripted_t source{{9}};
  EXPECT_EQ(sorvane::Xorshift::uniform_half_open(source, 7, 7), 7u);
  EXPECT_EQ(source.draws, 0);
  EXPECT_EQ(sorvane::Xorshift::uniform_half_open(source, 10, 4), 4u + 9 % 6);
  EXPECT_EQ(source.draws, 1);

  // 31-bit draws: with n = 3, 0x7FFFFFFF % 3 = 1, so the top two draws are rejected.
  scripted_t draws31{{0x7FFFFFFF, 0x7FFFFFFE, 0x7FFFFFFD}};
  EXPECT_EQ(sorvane::Xorshift::uniform_below(draws31, 0x7FFFFFFFu, 3), 0x7FFFFFFDu % 3);
  EXPECT_EQ(draws31.draws, 3);

  // The 32-bit state's own uniform draw uses its 31-bit draws.
  std::uint32_t state = 99, copy = 99;
  const std::uint32_t v = xorshift_t<32>::uniform_below_in(state, 1000);
  EXPECT_EQ(v, (xorshift_t<32>::step(copy) >> 1) % 1000);
  EXPECT_EQ(state, copy);
}

TEST(Xorshift, ChanceDrawsOnlyInsideTheOpenRange) {
  xorshift_t<128> g(1, 2, 3, 4);
  const xorshift_t<128> start = g;
  EXPECT_TRUE(g.chance(1.0));
  EXPECT_FALSE(g.chance(0.0));
  EXPECT_FALSE(g.chance(-3.0));
  EXPECT_FALSE(g.chance(std::nan("")));
  EXPECT_EQ(g, start);
  xorshift_t<128> probe = start;
  const double u = probe.next() / 4294967296.0;
  EXPECT_EQ(g.chance(u + 1e-6), true);
  EXPECT_EQ(g, probe);

  std::uint32_t s = 5;
  EXPECT_TRUE(xorshift_t<32>::chance_in(s, 1.5));
  EXPECT_FALSE(xorshift_t<32>::chance_in(s, 0.0));
  EXPECT_EQ(s, 5u);
  std::uint32_t t = 5;
  const double d = xorshift_t<32>::draw(t) / 2147483648.0;
  EXPECT_FALSE(xorshift_t<32>::chance_in(s, d));  // strictly below
  EXPECT_EQ(s, t);
}

TEST(Xorshift, UniformFloatCanReachTheUpperEndOnlyThroughRounding) {
  // State whose next word is 0xFFFFFFFF: x = 0 and w ^ (w >> 19) = 0xFFFFFFFF.
  const xorshift_t<128> top(0, 0, 0, 0xFFFFE000u);
  xorshift_t<128> g = top;
  EXPECT_EQ(g.next(), 0xFFFFFFFFu);
  g = top;
  EXPECT_EQ(g.uniform_float(0.0f, 0.99999994f), 0.99999994f);
  g = top;
  EXPECT_EQ(g.uniform_float(0.0f, 1.0f), 1.0f);
  g = top;
  EXPECT_LT(g.uniform_double(0.0, 1.0), 1.0);
}

TEST(Xorshift, SharedGeneratorAndGlobalRand) {
  auto& shared = sorvane::Xorshift::shared_state();
  const xorshift_t<128> saved = shared;
  shared = xorshift_t<128>::fallback();
  EXPECT_EQ(sorvane::global_rand(), 0x5ca345ea);  // 0xdca345ea without its top bit
  EXPECT_EQ(sorvane::Xorshift::shared_next(), 0x1b5116e6u);
  EXPECT_FLOAT_EQ(sorvane::Xorshift::shared_uniform_float({2.0f, 4.0f}),
                  2.0f + 2.0f * (static_cast<float>(0x951049aau) / 4294967296.0f));
  shared = saved;
}

TEST(Xorshift, SeedingRedrawsZeroWordsAndNeverGivesAZeroState) {
  using sorvane::Xorshift::set_seed_source;
  int draws = 0;
  std::deque<std::uint32_t> words = {0, 0, 0, 0, 5, 0, 6, 7};
  set_seed_source([&] {
    ++draws;
    const std::uint32_t w = words.front();
    words.pop_front();
    return w;
  });
  const xorshift_t<128> g;
  EXPECT_EQ(g, xorshift_t<128>(0, 5, 6, 7));  // at most four draws per word
  EXPECT_EQ(draws, 8);

  set_seed_source([] { return 0u; });
  EXPECT_EQ(xorshift_t<128>(), xorshift_t<128>::fallback());
  EXPECT_NE(xorshift_t<32>().x, 0u);
  EXPECT_NE(xorshift_t<64>().state(), 0u);

  std::uint32_t n = 0;
  set_seed_source([&n] { return ++n; });
  EXPECT_EQ(sorvane::random_seed64(), 0x0000000100000002ull);  // first word high
  set_seed_source({});

  sorvane::Xorshift::reseed_seed_source(42);
  const xorshift_t<128> a;
  sorvane::Xorshift::reseed_seed_source(42);
  EXPECT_EQ(xorshift_t<128>(), a);
}

TEST(Xorshift, Xorshift64HelpersAndShuffle) {
  xorshift_t<64> g(12345ull), probe(12345ull);
  EXPECT_EQ(g.next_unit(), probe.next32() / 4294967296.0);
  for (int i = 0; i < 200; ++i) {
    const std::int32_t v = g.uniform_int(-3, 3);
    EXPECT_GE(v, -3);
    EXPECT_LE(v, 3);
  }
  // The shuffle swaps position i with a position drawn in [0, i], i from 1 upward.
  std::vector<int> items(6);
  std::iota(items.begin(), items.end(), 0);
  std::vector<int> expected = items;
  xorshift_t<64> a(777ull), b(777ull);
  a.shuffle(items.begin(), items.end());
  for (std::uint32_t i = 1; i < expected.size(); ++i) std::swap(expected[i], expected[b.uniform_below(i + 1)]);
  EXPECT_EQ(items, expected);
  EXPECT_EQ(a.state(), b.state());
}

}  // namespace
