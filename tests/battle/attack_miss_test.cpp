// The miss test of the basic attack: what misses without a draw, the dodges of passives 36 and 105
// and the miss percent on the evasion stream.
#include "battle/logic/attack_miss.h"

#include <gtest/gtest.h>

#include <cstring>

#include "battle/logic/dungeon_streams.h"
#include "battle/logic/target.h"
#include "battle/unit/enemy_unit.h"
#include "battle_fixture.h"
#include "core/random/xorshift.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::logic;

using battle_test::race;
constexpr std::int32_t nimble_race = 0x01000201;  // passive 105: 0.5 against class 0
constexpr std::int32_t wary_race = 0x01000202;    // passive 36

// Builds a zeroed row with the few bytes these tests vary: class bits at 32, flags at 33, miss
// percent at 41. The percent goes in as a raw byte, so 0xF6 (246) stands for 246 - 256 = -10.
effect_row_t attack_row(std::uint8_t class_bits, std::uint8_t miss, std::uint8_t flags33 = 0) {
  effect_row_t row{};
  row[32] = class_bits;
  row[33] = flags33;
  row[41] = miss;
  return row;
}

class AttackMiss : public battle_test::battle_test_t {
 protected:
  // The battle member is made before this body fills the tables, so units must be created inside
  // the tests, through target_of, to find their rows.
  AttackMiss() {
    for (const std::int32_t id : {race, nimble_race, wary_race}) add_unit(data_test::unit(id, 2).set<float>(44, 50.0f));
    put_passives({data_test::passive(nimble_race, 1, 105).set<float>(32, 0.5f), data_test::passive(wary_race, 1, 36)});
  }
  target_t target_of(std::int32_t kind) {
    auto u = std::make_shared<unit::enemy_unit_t>(battle_test::make_of(*battle, kind, 0x100));
    battle->insert_unit(u);
    return target_t(u);
  }
  // The caller owns the dodge record, so a test can preset its flags or read what the check left
  // in them.
  bool misses(target_t& t, const effect_row_t& row, dodge_t& dodge) {
    return attack_misses(t, effect_record_t(row.data()), false, dodge);
  }
  std::shared_ptr<system_t> battle = make();
};

TEST_F(AttackMiss, SureAnswersDrawNothing) {
  // A reference to the live stream, so the later comparisons with 0x10203 notice any draw.
  std::uint32_t& word = stream_word(dungeon_stream::evasion);
  word = 0x10203;
  target_t plain = target_of(race);
  dodge_t dodge;
  EXPECT_TRUE(misses(plain, attack_row(1, 100), dodge));         // miss percent 100
  EXPECT_FALSE(misses(plain, attack_row(1, 0), dodge));          // no percent: a hit
  EXPECT_FALSE(misses(plain, attack_row(1, 100, 0x08), dodge));  // infinite never misses
  EXPECT_FALSE(misses(plain, attack_row(1, 0xF6), dodge));       // a negative percent (-10): a hit
  dodge.second = true;
  EXPECT_TRUE(misses(plain, attack_row(1, 0), dodge));  // already dodged
  EXPECT_EQ(word, 0x10203u);

  target_t wary = target_of(wary_race);
  dodge_t wary_dodge;
  EXPECT_TRUE(misses(wary, attack_row(1, 0), wary_dodge));
  EXPECT_TRUE(wary_dodge.first);
  // A fresh record, because the flags set by the class 0 attack above would carry over.
  dodge_t class1;
  EXPECT_FALSE(misses(wary, attack_row(2, 0), class1));  // the condition flag only
  EXPECT_TRUE(class1.condition);
  EXPECT_FALSE(class1.first);
  EXPECT_EQ(word, 0x10203u);

  // At 0 HP even the infinite flag, which hit at 100 percent above, no longer prevents the miss.
  plain.unit().set_hp(0.0, false);
  dodge_t fallen;
  EXPECT_TRUE(misses(plain, attack_row(1, 0, 0x08), fallen));
}

TEST_F(AttackMiss, DodgeRollThenMissPercentOnTheEvasionStream) {
  target_t nimble = target_of(nimble_race);
  for (const std::uint32_t start : {0x1111u, 0x2222u, 0x3333u, 0x4444u}) {
    stream_word(dungeon_stream::evasion) = start;
    std::uint32_t expected = start;
    const bool dodged = sorvane::Xorshift::xorshift_t<32>::chance_in(expected, 0.5);
    // The short circuit matters: after a successful dodge the miss percent is not rolled, so the
    // expected state must not take the second roll either.
    const bool missed = dodged || sorvane::Xorshift::xorshift_t<32>::chance_in(expected, 0.3);
    dodge_t dodge;
    EXPECT_EQ(misses(nimble, attack_row(1, 30), dodge), missed);
    EXPECT_EQ(dodge.second, dodged);
    // Comparing the whole state catches an extra, missing or reordered roll even when the outcome
    // happens to agree.
    EXPECT_EQ(stream_word(dungeon_stream::evasion), expected);
  }
}

}  // namespace
