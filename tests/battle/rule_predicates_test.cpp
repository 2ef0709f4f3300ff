// The passive predicates of the battle rules walked by the passive query over a small index: what
// each writes back, and where the walk stops.
#include "battle/logic/rule_predicates.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <deque>
#include <functional>
#include <initializer_list>
#include <vector>

#include "core/random/xorshift.h"
#include "data/data_fixture.h"
#include "data/record_tables.h"

using namespace sorvane::battle::logic;
using sorvane::data::passive_index_t;

namespace {

struct row_spec_t {
  std::int32_t keys[4] = {0, 0, 0, 0};
  float values[4] = {0, 0, 0, 0};
  unsigned count = 1;
};

// An index of rows of one kind, in the order given.
class rows_t {
 public:
  rows_t(std::int32_t kind, std::initializer_list<row_spec_t> specs) : kind_(kind) {
    for (const row_spec_t& spec : specs) {
      std::array<std::uint8_t, 48>& bytes = storage_.emplace_back();
      bytes.fill(0);
      std::memcpy(bytes.data() + 12, &kind, 4);
      std::memcpy(bytes.data() + 16, spec.keys, 16);
      std::memcpy(bytes.data() + 32, spec.values, 16);
      sorvane::data::passive_t entry;
      entry.record = sorvane::data::passive_record_t(bytes.data());
      index_.emplace(kind, sorvane::data::passive_entry_t{entry, spec.count});
    }
  }
  bool walk(const sorvane::data::passive_predicate_t& predicate) const {
    return sorvane::data::any_passive(kind_, index_, predicate);
  }

 private:
  std::int32_t kind_;
  std::deque<std::array<std::uint8_t, 48>> storage_;
  passive_index_t index_;
};

}  // namespace

TEST(RulePredicates, RangeReplacementTakesTheFirstMatchAndLeavesOutputsWithoutOne) {
  const rows_t rows(104, {{{7, 0x220000f0, 1}}, {{9, 0x22000011, 0}}, {{9, 0x22000012, 5}}});
  std::int32_t range = -1;
  bool flag = false;
  EXPECT_TRUE(rows.walk(range_replacement(9, range, flag)));
  EXPECT_EQ(range, 0x22000011);
  EXPECT_TRUE(flag);  // key2 == 0

  range = -1;
  flag = true;
  EXPECT_FALSE(rows.walk(range_replacement(8, range, flag)));
  EXPECT_EQ(range, -1);
  EXPECT_TRUE(flag);
}

TEST(RulePredicates, ValueOneExtremesKeepEachSideApart) {
  extremes_t negatives;
  EXPECT_FALSE(rows_t(7, {{{}, {0, -0.25f}}, {{}, {0, -0.5f}}}).walk(value1_extremes(negatives)));
  EXPECT_EQ(negatives.lowest, -0.5);
  EXPECT_EQ(negatives.highest, 0.0);

  extremes_t positives;
  rows_t(7, {{{}, {0, 0.25f}}, {{}, {0, 0.75f}}, {{}, {0, 0.0f}}}).walk(value1_extremes(positives));
  EXPECT_EQ(positives.lowest, 0.0);
  EXPECT_EQ(positives.highest, 0.75);
}

TEST(RulePredicates, ClassExtremesCountOnlyMatchingClassAndSkill) {
  const rows_t rows(
      6,
      {{{1, any_key}, {0, 0.5f}}, {{3, any_key}, {0, 2.0f}}, {{1, 0x5000}, {0, -0.25f}}, {{1, 0x6000}, {0, -0.75f}}});
  extremes_t class1;
  rows.walk(class_extremes(0x5000, 0x1, class1));
  EXPECT_EQ(class1.lowest, -0.25);
  EXPECT_EQ(class1.highest, 0.5);
  extremes_t class3;
  rows.walk(class_extremes(0x5000, 0x2, class3));
  EXPECT_EQ(class3.lowest, 0.0);
  EXPECT_EQ(class3.highest, 2.0);
}

TEST(RulePredicates, ResistanceStopsAtAWholeValueAndSumsTheSmallerOnes) {
  constexpr std::int32_t poison = 0x24000003;
  const rows_t rows(3, {{{poison}, {0.25f, 0.5f, 0.0f}},
                        {{any_key}, {0.25f, 0.25f, 0.0f}},
                        {{0x24000004}, {9.0f, 9.0f, 9.0f}},
                        {{poison}, {1.0f, 0.0f, 0.0f}},
                        {{poison}, {0.125f, 0.0f, 0.0f}}});
  double sum = 0.0;
  EXPECT_TRUE(rows.walk(resistance(poison, true, 0, sum)));
  EXPECT_DOUBLE_EQ(sum, 1.5);  // 0.25 + 0.25 + 1.0, the last row not reached

  double side1 = 0.0;
  EXPECT_FALSE(rows.walk(resistance(poison, false, 1, side1)));
  EXPECT_DOUBLE_EQ(side1, 0.5);  // the any row is not counted without rule flag 0x80
}

TEST(RulePredicates, LimitedTotalAddsWithinTheRoomAndAlwaysLowersTheMinimum) {
  struct row_t {
    std::int32_t total_before;
    std::int32_t key0, key1, key2;
    std::int32_t total_after, sum_after, minimum_after;
  };
  const row_t rows[] = {
      {0, 5, 10, 30, 10, 10, 5},    // the whole key1 fits
      {25, 5, 10, 30, 30, 5, 5},    // only the room up to key2
      {40, 3, 10, 30, 40, 0, 3},    // key2 already below the total: nothing added, the minimum still lowered
      {0, 50, 10, 30, 10, 10, 20},  // a larger key0 leaves the minimum
  };
  for (const row_t& r : rows) {
    std::int32_t total = r.total_before;
    std::int32_t sum = 0;
    std::int32_t minimum = 20;
    EXPECT_FALSE(rows_t(14, {{{r.key0, r.key1, r.key2}}}).walk(limited_total(total, sum, minimum)));
    EXPECT_EQ(total, r.total_after) << r.total_before;
    EXPECT_EQ(sum, r.sum_after) << r.total_before;
    EXPECT_EQ(minimum, r.minimum_after) << r.total_before;
  }
}

TEST(RulePredicates, DrainDrawsOnlyForChancesStrictlyBetweenTheEnds) {
  // key0, key1 (percent of the damage), key2 (scale percent); value 0 the chance.
  const rows_t rows(19, {{{0, 50, 0}, {1.0f}},    // sure: 50
                         {{0, 20, 0}, {0.0f}},    // never, no draw
                         {{1, 10, 0}, {1.0f}},    // key0 != 0: only with the switch
                         {{0, 30, 0}, {0.5f}}});  // one draw
  std::uint32_t state = 0x12345678;
  double drained = 0.0;
  drain_capture_t capture;
  capture.damage = 40.0;
  capture.drained = &drained;
  capture.state = &state;
  EXPECT_FALSE(rows.walk(drain_total(capture)));

  std::uint32_t expected_state = 0x12345678;
  const double draw = sorvane::Xorshift::xorshift_t<32>::draw(expected_state) / 2147483648.0;
  EXPECT_EQ(state, expected_state);  // exactly one draw
  EXPECT_DOUBLE_EQ(drained, 20.0 + (0.5 > draw ? 12.0 : 0.0));

  // With both switches, key2 scales the chance: 1.0 x 50 / 100 is a draw, 1.0 x 100 / 100 is sure.
  const rows_t scaled(19, {{{1, 10, 100}, {1.0f}}, {{0, 10, 200}, {1.0f}}});
  std::uint32_t untouched = 99;
  double total = 0.0;
  capture.any_switch = true;
  capture.scale_switch = true;
  capture.state = &untouched;
  capture.drained = &total;
  scaled.walk(drain_total(capture));
  EXPECT_EQ(untouched, 99u);
  EXPECT_DOUBLE_EQ(total, 8.0);
}

TEST(RulePredicates, EntriesAreVisitedOncePerCountUnit) {
  std::int32_t mask = 0;
  double total = 0.0;
  rows_t(25, {{{0x4}, {}, 1}, {{0x10}, {}, 2}}).walk(or_flags(mask));
  EXPECT_EQ(mask, 0x14);
  rows_t(90, {{{0, 0}, {0.25f}, 3}}).walk([&total](const sorvane::data::passive_record_t& row) {
    total += passive_value(row, 0);
    return false;
  });
  EXPECT_DOUBLE_EQ(total, 0.75);
}

TEST(RulePredicates, TargetMaskClearsOnlyItsBits) {
  std::uint8_t mask[2] = {0xFF, 0xFF};
  // byte 16 = 0x3E (bits 1 to 5), byte 17 = 0xF3.
  rows_t(25, {{{0xF33E}}}).walk(clear_target_mask(mask, false));
  EXPECT_EQ(mask[0], 0xC7);  // bits 3, 4, 5 cleared
  EXPECT_EQ(mask[1], 0xFC);  // bits 0 and 1 cleared (2 and 3 were clear in byte 17)
  std::uint8_t with_bit1[2] = {0xFF, 0xFF};
  rows_t(25, {{{0xF33E}}}).walk(clear_target_mask(with_bit1, true));
  EXPECT_EQ(with_bit1[0], 0xC5);
}

TEST(RulePredicates, ExtraRangeCellsNeedTheWornSignsAndANewCell) {
  using cell = sorvane::horizontal_t<int>;
  // key0 to key2 the worn pattern, key3 the range record
  const rows_t rows(59, {{{7, 0, 0, 100}}, {{-5, 0, 0, 200}}, {{0, 0, 0, 300}}});
  const std::function<std::vector<cell>(std::int32_t)> cells_of = [](std::int32_t range) {
    if (range == 100) return std::vector<cell>{{1, 1}};
    if (range == 200) return std::vector<cell>{{2, 2}, {3, 3}};
    return std::vector<cell>{{4, 4}};
  };
  struct case_t {
    std::array<std::int32_t, 3> worn;
    std::vector<cell> start;
    bool stops;
    std::vector<cell> expected;
  };
  const case_t cases[] = {
      {{7, 0, 0}, {}, true, {{1, 1}}},                // the first row's cells become the list
      {{5, 0, 0}, {{9, 9}}, true, {{9, 9}, {4, 4}}},  // 7 not worn, 5 excluded: the third row
      {{6, 0, 0}, {{2, 2}}, true, {{2, 2}, {3, 3}}},  // merged, the held cell once
      {{5, 0, 0}, {{4, 4}}, false, {{4, 4}}},         // nothing new: the walk goes on to its end
  };
  for (const case_t& c : cases) {
    std::vector<cell> cells = c.start;
    EXPECT_EQ(rows.walk(extra_range_cells(c.worn, cells_of, cells)), c.stops);
    EXPECT_EQ(cells, c.expected);
  }
}

TEST(RulePredicates, Key0InListStopsAtTheFirstListedId) {
  const rows_t rows(118, {{{4}}, {{8}}});
  EXPECT_TRUE(rows.walk(key0_in({8, 9})));
  EXPECT_FALSE(rows.walk(key0_in({5})));
}

namespace {
class ConditionPredicate : public data_test::data_test_t {
 protected:
  ConditionPredicate() {
    put_table("btCondition", 46, {data_test::record_t(46, 0x24000003), data_test::record_t(46, 0x24000009)});
    sorvane::data::reset_record_tables();
  }
};

TEST_F(ConditionPredicate, TriesEveryNamedConditionAndMarksThePendingStateOnce) {
  // key0 the condition (0x24000005 lies between two rows: no record), key1 the strength
  const rows_t rows(120, {{{0x24000003, 4}}, {{0x24000005, 6}}, {{0x24000009, 8}}});
  std::vector<std::pair<std::int32_t, std::int32_t>> tried;
  bool take = false;
  const auto add = [&tried, &take](const sorvane::data::condition_record_t& record, std::int32_t strength) {
    tried.emplace_back(record.id(), strength);
    return take;
  };
  bool added = false;
  std::int32_t pending = 0;
  EXPECT_FALSE(rows.walk(try_condition(add, added, &pending)));
  EXPECT_EQ(tried, (std::vector<std::pair<std::int32_t, std::int32_t>>{{0x24000003, 4}, {0x24000009, 8}}));
  EXPECT_FALSE(added);
  EXPECT_EQ(pending, 0);

  take = true;
  EXPECT_FALSE(rows.walk(try_condition(add, added, &pending)));
  EXPECT_TRUE(added);
  EXPECT_EQ(pending, 2);
  pending = 1;  // a set state stays
  EXPECT_FALSE(rows.walk(try_condition(add, added, &pending)));
  EXPECT_EQ(pending, 1);
}

}  // namespace
