// The battle's seed words, its named streams and the ids it gives.
#include <gtest/gtest.h>

#include "battle/system/object_ids.h"
#include "battle/system/seeds.h"
#include "core/random/seed_source.h"

namespace {

using sorvane::battle::battle_seed_words;
using sorvane::battle::derive_rng;
using sorvane::battle::seed_words_t;

// Advances a 128-bit xorshift generator from the words by n draws and returns its state, so the
// tests below can work out expected seed words independently of battle_seed_words.
seed_words_t step(seed_words_t w, int n) {
  sorvane::Xorshift::xorshift_t<128> e(w[0], w[1], w[2], w[3]);
  e.discard(static_cast<std::uint64_t>(n));
  return {e.x, e.y, e.z, e.w};
}

TEST(BattleSeeds, AllZeroVariablesTakeWordsFromTheSeedSource) {
  sorvane::Xorshift::set_seed_source([] { return 0x12345678u; });
  const seed_words_t w = battle_seed_words({0, 0, 0, 0}, 0, 0);
  // The source is global to the process, so the constant one is taken out before the check; a
  // later test would otherwise draw from it.
  sorvane::Xorshift::set_seed_source(nullptr);
  EXPECT_EQ(w, (seed_words_t{0x12345678u, 0x12345678u, 0x12345678u, 0x12345678u}));
}

TEST(BattleSeeds, FloorIdChoosesTheSwap) {
  const seed_words_t vars{1, 2, 3, 4};
  struct case_t {
    std::int32_t floor;
    int a, b;  // swapped words, a == b for none
  };
  for (const case_t c : {case_t{7, 0, 0}, case_t{-6, 0, 0}, case_t{13, 2, 3}, case_t{1, 0, 1}, case_t{9, 0, 2}}) {
    // The unsigned cast makes the mask well defined for a negative floor: -6 keeps 26 in its low
    // five bits, so n is 29, while floor 13 gives 16.
    const int n = static_cast<int>(static_cast<std::uint32_t>(c.floor) & 0x1F) + 3;
    seed_words_t expected = step(vars, n);
    // The swap sits between two equal runs of n steps. With a == b it swaps a word with itself and
    // changes nothing.
    std::swap(expected[static_cast<std::size_t>(c.a)], expected[static_cast<std::size_t>(c.b)]);
    expected = step(expected, n);
    EXPECT_EQ(battle_seed_words(vars, 0, c.floor), expected) << "floor " << c.floor;
  }
}

TEST(BattleSeeds, FloorKindBitsChangeTheStepCount) {
  // With no swap between them, the two runs of 7 steps join into one of 14.
  const seed_words_t vars{5, 6, 7, 8};
  // k bits 16-20 = 3, f bits 0-4 = 7: n = (3 XOR 7) + 3 = 7; floor 7 swaps nothing.
  EXPECT_EQ(battle_seed_words(vars, 3 << 16, 7), step(vars, 14));
}

TEST(BattleSeeds, DeriveRngRotatesTheWordOfTheSalt) {
  const seed_words_t w{0x80000001u, 0x40000003u, 0x11111111u, 0x22222222u};
  const auto rng = derive_rng(w, 33, 0);
  EXPECT_EQ(rng.low, 0xCBBF7A44u);
  EXPECT_EQ(rng.high, 0x80000006u);  // word 1 rotated left by 1
  auto stepped = derive_rng(w, 33, 0);
  stepped.discard(5);
  // The third argument is a number of draws already used up: 5 gives the same state as discarding
  // 5 by hand.
  EXPECT_EQ(derive_rng(w, 33, 5).state(), stepped.state());
}

TEST(BattleIds, ObjectIdsWrapAtTwentyFourBits) {
  EXPECT_EQ(sorvane::battle::object_id_of(1), 0x20000001);
  // 16777216 is 2^24, so its low 24 bits are 0 and the bare 0x20000000 is left; one more gives the
  // same id as object 1.
  EXPECT_EQ(sorvane::battle::object_id_of(16777216), 0x20000000);
  EXPECT_EQ(sorvane::battle::object_id_of(16777217), 0x20000001);
}

TEST(BattleIds, KotodamaIds) {
  using sorvane::battle::kotodama_id;
  // The first argument less 5 fills the low 24 bits and the second goes in from bit 20 up: 25 - 5
  // = 0x14, and 1 becomes 0x00100000.
  EXPECT_EQ(kotodama_id(25, 1), 0x08100014);
  // A second argument of 16 no longer fits in four bits and gives 0, as does a first argument of 0
  // below.
  EXPECT_EQ(kotodama_id(5, 16), 0);
  EXPECT_EQ(kotodama_id(0, 3), 0);
  EXPECT_EQ(kotodama_id(5, 3), 0x08300000);
  // 0x7FFFFFFF - 5 is cut to its low 24 bits, 0xFFFFFA = 16777210.
  EXPECT_EQ(kotodama_id(0x7FFFFFFF, 1), 0x08100000 | 16777210);
}

}  // namespace
