// The shared rules of adding a condition: length rows and draws, the bonuses with unlimited lengths
// kept unlimited, the texts of a change and the confusion roll.
#include "battle/logic/condition_rules.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "battle/logic/dungeon_streams.h"
#include "core/log.h"
#include "core/random/xorshift.h"
#include "data/state/dungeon.h"

using namespace sorvane::battle::logic;

namespace {

// A btCondition row of 46 bytes.
struct rules_row_t {
  std::array<std::uint8_t, 46> bytes{};

  explicit rules_row_t(std::int32_t id) { std::memcpy(bytes.data(), &id, 4); }
  rules_row_t& range(int row, std::int16_t low, std::int16_t high) {
    std::memcpy(bytes.data() + 16 + 4 * row, &low, 2);
    std::memcpy(bytes.data() + 18 + 4 * row, &high, 2);
    return *this;
  }
  rules_row_t& bonuses(std::int8_t same, std::int8_t other) {
    bytes[40] = static_cast<std::uint8_t>(same);
    bytes[41] = static_cast<std::uint8_t>(other);
    return *this;
  }
  rules_row_t& flags(std::uint8_t rule, std::uint8_t kind) {
    bytes[42] = rule;
    bytes[43] = kind;
    return *this;
  }
  condition_view_t view() const { return {sorvane::data::condition_record_t(bytes.data())}; }
};

}  // namespace

TEST(ConditionRules, LengthRowsFollowSideKindVariantAndSpecialFloors) {
  rules_row_t plain(0x24000003);
  rules_row_t special(0x24000003);
  special.flags(0, 0x02);
  EXPECT_EQ(side_kind_of(0), 0);
  EXPECT_EQ(side_kind_of(0x1), 1);
  EXPECT_EQ(side_kind_of(0x3), 2);
  EXPECT_EQ(length_row(plain.view(), 1, 1, true), 4);
  EXPECT_EQ(length_row(special.view(), 1, 0, true), 2);
  EXPECT_EQ(length_row(special.view(), 1, 1, false), 4);
  EXPECT_EQ(length_row(special.view(), 0, 1, true), 3);
}

// A variant the record has no rows for (a skill's parameter or a passive's value) is logged and reads
// the rows of variant 0; a row outside the six has no length. Nothing past the record's 46 bytes is
// read: the bytes after it here are no part of it.
TEST(ConditionRules, AVariantWithoutRowsTakesTheFirstVariantsRowsAndReadsNothingPastTheRecord) {
  rules_row_t row(0x24000003);
  for (int r = 0; r < 6; ++r) row.range(r, static_cast<std::int16_t>(2 + r), static_cast<std::int16_t>(2 + r));
  std::array<std::uint8_t, 46 * 3> bytes{};
  bytes.fill(0x7F);
  std::memcpy(bytes.data(), row.bytes.data(), row.bytes.size());
  const condition_view_t view{sorvane::data::condition_record_t(bytes.data())};
  std::string log;
  const int listener = sorvane::AddLogListener([&log](std::string_view text) { log += text; });
  for (const int variant : {2, 3, 4, -1}) {
    for (int side = 0; side < 3; ++side) {
      const int at = length_row(view, side, variant, false);
      EXPECT_EQ(at, side) << variant;
      EXPECT_EQ(draw_condition_length(view, at), 2 + side) << variant;
    }
  }
  sorvane::RemoveLogListener(listener);
  EXPECT_NE(log.find("condition 24000003 has no length row of variant 4"), std::string::npos) << log;
  for (const int outside : {-3, -1, 6, 14}) EXPECT_EQ(draw_condition_length(view, outside), 0) << outside;
}

TEST(ConditionRules, AnEqualRangeDrawsNothingAndAWideOneDrawsOnce) {
  rules_row_t row(0x24000003);
  row.range(0, 3, 3).range(1, 2, 9).range(2, 0x7FFF, 0x7FFF);
  std::uint32_t& word = stream_word(dungeon_stream::length);
  word = 0xCAFEF00D;
  EXPECT_EQ(draw_condition_length(row.view(), 0), 3);
  EXPECT_EQ(word, 0xCAFEF00Du);
  EXPECT_EQ(draw_condition_length(row.view(), 2), unlimited_length);
  EXPECT_EQ(word, 0xCAFEF00Du);

  std::uint32_t expected = 0xCAFEF00D;
  const std::int32_t want = sorvane::Xorshift::xorshift_t<32>::uniform_int_in(expected, 2, 9);
  EXPECT_EQ(draw_condition_length(row.view(), 1), want);
  EXPECT_EQ(stream_word(dungeon_stream::length), expected);
}

TEST(ConditionRules, BonusesFixedLengthsAndDoubling) {
  rules_row_t row(0x24000003);
  row.bonuses(2, -1);
  rules_row_t fixed(0x24000003);
  fixed.bonuses(2, -1).flags(0x20, 0);
  rules_row_t sleep(0x24000008);
  sleep.bonuses(1, 1);
  rules_row_t fixed_sleep(0x24000008);
  fixed_sleep.flags(0x20, 0);

  struct row_t {
    const rules_row_t* condition;
    std::int32_t length;
    length_bonus_t bonus;
    std::int32_t expected;
  };
  const row_t rows[] = {
      {&row, 5, {0, true, false}, 7},     // same-side bonus
      {&row, 5, {0, false, false}, 4},    // other-side bonus
      {&row, 2, {-9, true, false}, 3},    // the bonus floors at 1, then the side bonus
      {&row, 0, {4, true, false}, 0},     // no length: no bonus
      {&fixed, 5, {4, true, false}, 5},   // rule 0x20: the length as given
      {&sleep, 4, {0, false, true}, 10},  // 0x24000008 off the party: (4 + 1) doubled
      {&sleep, 4, {0, true, false}, 5},   // on the party: not doubled
      {&fixed_sleep, 4, {0, false, true}, 4},
  };
  for (const row_t& r : rows) {
    EXPECT_EQ(adjusted_length(r.condition->view(), r.length, r.bonus), r.expected) << r.length << " " << r.bonus.bonus;
  }
}

TEST(ConditionRules, AnUnlimitedLengthStaysUnlimited) {
  rules_row_t row(0x24000003);
  row.bonuses(3, 3);
  rules_row_t sleep(0x24000008);
  sleep.bonuses(3, 3);
  EXPECT_EQ(adjusted_length(row.view(), unlimited_length, {5, true, false}), unlimited_length);
  EXPECT_EQ(adjusted_length(row.view(), unlimited_length, {-5, false, false}), unlimited_length);
  EXPECT_EQ(adjusted_length(sleep.view(), unlimited_length, {5, false, true}), unlimited_length);
  // A long finite length saturates rather than wrapping negative.
  EXPECT_EQ(adjusted_length(sleep.view(), unlimited_length - 10, {0, false, true}), unlimited_length);
}

TEST(ConditionRules, TextsOfAChange) {
  struct row_t {
    std::int32_t id;
    bool a, b;
    std::optional<int> text;
  };
  const row_t rows[] = {
      {0x24000001, true, true, 38},           {0x24000001, true, false, 39},  {0x24000001, false, true, std::nullopt},
      {0x24000007, true, true, 197},          {0x24000023, true, false, 280}, {0x24000017, true, true, 73},
      {0x24000013, true, true, std::nullopt},  // not in the table
  };
  for (const row_t& r : rows) EXPECT_EQ(condition_text_id(r.id, r.a, r.b), r.text) << std::hex << r.id;
}

// The confusion chance is drawn on the stream of the use (the dungeon record's stream 24) and on no
// other.
TEST(ConditionRules, TheConfusionRollDrawsOnTheUsesStreamAlone) {
  auto& record = sorvane::data::dungeon().get_mutable();
  for (int n = 1; n <= 24; ++n) record.stream(n) = 0x1000u + static_cast<std::uint32_t>(n);
  std::uint32_t expected = record.stream(24);
  sorvane::Xorshift::xorshift_t<32>::step(expected);
  confusion_roll(0.5);
  for (int n = 1; n <= 24; ++n)
    EXPECT_EQ(record.stream(n), n == 24 ? expected : 0x1000u + static_cast<std::uint32_t>(n)) << "stream " << n;
}

TEST(ConditionRules, ConfusionRollDrawsOnlyBetweenTheEnds) {
  std::uint32_t& word = stream_word(dungeon_stream::confusion);
  word = 0x1234;
  EXPECT_TRUE(confusion_roll(1.0));
  EXPECT_FALSE(confusion_roll(0.0));
  EXPECT_EQ(word, 0x1234u);
  std::uint32_t expected = 0x1234;
  const bool want = 0.5 > sorvane::Xorshift::xorshift_t<32>::draw(expected) / 2147483648.0;
  EXPECT_EQ(confusion_roll(0.5), want);
  EXPECT_EQ(stream_word(dungeon_stream::confusion), expected);
}
