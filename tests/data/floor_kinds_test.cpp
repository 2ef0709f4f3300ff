/*
 * Checks how the btDropped tables decide what can appear on a floor. The kind and rank in
 * floor_info() choose the current table; the list functions then take records from it by the top
 * byte of the id, either by the floors a record covers or by the weight its curve gives.
 * floor_info() is shared state, so it has to be set before the lookups that depend on it. The last
 * test follows a maze id to its kind, name and factor.
 */
#include <gtest/gtest.h>

#include "data/floor_kinds.h"
#include "data_fixture.h"

namespace {

using namespace sorvane::data;
using data_test::record_t;

class FloorKinds : public data_test::data_test_t {};

// Builds a record from its floor range, its step and two curve segments. A segment is {from, to,
// weight at from, weight at to}, with weights in hundredths. The default second segment runs from
// 1 down to 0 and so covers no level. set(4, first) takes its width from the argument, so the
// int16 parameter types matter.
record_t dropped(std::int32_t id, std::int16_t first, std::int16_t last, std::int32_t step,
                 std::array<std::int16_t, 4> segment1, std::array<std::int16_t, 4> segment2 = {1, 0, 0, 0}) {
  record_t r(32, id);
  r.set(4, first).set(6, last).set(8, step);
  for (int i = 0; i < 4; ++i) r.set<std::int16_t>(16 + 2 * i, segment1[i]).set<std::int16_t>(24 + 2 * i, segment2[i]);
  return r;
}

// Kind 1 has a table of its own for each of the ranks 1 to 3, and kind 3 has one that ranks 1 and
// 3 share. The other pairs fall back to btDropped.
TEST_F(FloorKinds, TableChoiceByKindAndRank) {
  // The record's id is the length of its table's name, 9, 15 or 16, so finding it shows that the
  // lookup used the chosen table. The three names of length 16 are told apart by the name check
  // alone.
  for (const char* name : {"btDropped", "btDroppedkaeraz1", "btDroppedkaeraz2", "btDroppedkaeraz3", "btDroppedkodoku"})
    put_table(name, 32, {dropped(static_cast<std::int32_t>(std::string(name).size()), 1, 1, 1, {0, 0, 0, 0})});
  const struct {
    int kind, rank;
    const char* table;
  } cases[] = {{0, 0, "btDropped"},        {1, 1, "btDroppedkaeraz1"}, {1, 2, "btDroppedkaeraz2"},
               {1, 3, "btDroppedkaeraz3"}, {1, 4, "btDropped"},        {1, 0, "btDropped"},
               {3, 0, "btDropped"},        {3, 1, "btDroppedkodoku"},  {3, 3, "btDroppedkodoku"},
               {2, 1, "btDropped"}};
  for (const auto& c : cases) {
    floor_info().kind = c.kind;
    floor_info().rank = c.rank;
    EXPECT_STREQ(current_dropped_table().name(), c.table) << c.kind << "/" << c.rank;
    EXPECT_EQ(current_dropped_table().count(), 1u);
    EXPECT_EQ(dropped_table_size(), 1u);
    EXPECT_TRUE(find_dropped_record(static_cast<std::int32_t>(std::string(c.table).size())));
  }
}

// Floors are counted from the first in strides of the step, with the last floor included: a step
// of 4 gives 3, 7 and 11. A step of 0 or less works as 1, and one longer than the range leaves
// just the first floor.
TEST_F(FloorKinds, FloorCoverWithSteps) {
  const struct {
    std::int32_t step;
    std::vector<int> covered;  // floors 0 to 12 covered by first 3, last 11
  } cases[] = {{4, {3, 7, 11}},
               {1, {3, 4, 5, 6, 7, 8, 9, 10, 11}},
               {0, {3, 4, 5, 6, 7, 8, 9, 10, 11}},
               {-2, {3, 4, 5, 6, 7, 8, 9, 10, 11}},
               {20, {3}}};
  for (const auto& c : cases) {
    const record_t r = dropped(1, 3, 11, c.step, {0, 0, 0, 0});
    std::vector<int> covered;
    for (int f = 0; f <= 12; ++f)
      if (covers_floor(dropped_record_t(r.bytes().data()), f)) covered.push_back(f);
    EXPECT_EQ(covered, c.covered) << c.step;
  }
}

// Inside a segment the weight is interpolated and divided by 100: level 15 lies halfway from 50 to
// 150, so 100 gives 1.0. A segment of a single level takes its end weight, 60 and not 30. A
// negative result becomes 0, as with -60 at level 2. Where both segments cover the level the first
// one counts, giving 0.7 and not 0.8.
TEST_F(FloorKinds, WeightCurve) {
  const struct {
    std::array<std::int16_t, 4> first, second;
    int level;
    double weight;
  } cases[] = {
      {{10, 20, 50, 150}, {1, 0, 0, 0}, 15, 1.0}, {{10, 20, 50, 150}, {1, 0, 0, 0}, 20, 1.5},
      {{10, 20, 50, 150}, {1, 0, 0, 0}, 21, 0.0}, {{10, 20, 50, 150}, {21, 30, 80, 80}, 25, 0.8},
      {{5, 5, 30, 60}, {1, 0, 0, 0}, 5, 0.6},     {{0, 10, -20, -20}, {1, 0, 0, 0}, 5, 0.0},
      {{0, 10, -100, 100}, {1, 0, 0, 0}, 2, 0.0}, {{0, 10, 70, 70}, {0, 10, 10, 10}, 3, 0.7},
  };
  for (const auto& c : cases) {
    const record_t r = dropped(1, 1, 1, 1, c.first, c.second);
    EXPECT_DOUBLE_EQ(dropped_curve(dropped_record_t(r.bytes().data()), c.level), c.weight) << c.level;
  }
}

// The records are stored out of id order, while the expected lists run in ascending order.
TEST_F(FloorKinds, ClassListsAndWeightedLists) {
  put_table("btDropped", 32,
            {dropped(0x01000005, 1, 9, 1, {0, 10, 100, 100}), dropped(0x00000003, 1, 9, 2, {0, 10, 50, 50}),
             dropped(0x26000001, 1, 9, 1, {0, 10, 100, 100}), dropped(0x29000001, 1, 9, 1, {0, 10, 100, 100}),
             dropped(0x2A000001, 1, 9, 1, {0, 10, 100, 100}), dropped(0x21000001, 1, 9, 1, {0, 10, -5, -5}),
             dropped(0x21000002, 2, 9, 1, {0, 10, 300, 300}), dropped(0x01000001, 1, 1, 1, {0, 10, 20, 20}),
             dropped(static_cast<std::int32_t>(0x90000001u), 1, 9, 1, {0, 10, 100, 100})});
  std::vector<int> ids;
  units_on_floor(ids, 1);
  EXPECT_EQ(ids, (std::vector<int>{0x01000001, 0x01000005}));
  // ids is emptied between calls so that each check sees the result of one call alone.
  ids.clear();
  class0_on_floor(ids, 2);  // step 2 from floor 1: not floor 2
  EXPECT_TRUE(ids.empty());
  class0_on_floor(ids, 3);
  EXPECT_EQ(ids, (std::vector<int>{3}));
  ids.clear();
  objects_on_floor(ids, 2);  // negative ids are not objects
  EXPECT_EQ(ids, (std::vector<int>{0x21000001, 0x21000002}));
  // The sign picks the class: negative takes top byte 0x29, positive 0x2A and zero 0x26.
  for (const auto& [sign, id] : {std::pair{-1, 0x29000001}, {1, 0x2A000001}, {0, 0x26000001}}) {
    ids.clear();
    specials_on_floor(ids, 1, sign);
    EXPECT_EQ(ids, std::vector<int>{id}) << sign;
  }

  weighted_list_t objects;
  weighted_objects(objects, 5);  // the negative weight is left out
  ASSERT_EQ(objects.entries.size(), 1u);
  EXPECT_EQ(objects.entries[0].id, 0x21000002);
  EXPECT_DOUBLE_EQ(objects.total, 3.0);
  // The 5 is a level on the curve and not a floor: 0x01000001 covers floor 1 alone and still adds
  // its 0.2 to the 1.0 of 0x01000005.
  weighted_list_t units;
  weighted_units(units, 5);
  EXPECT_DOUBLE_EQ(units.total, 1.2);
  EXPECT_EQ(units.entries[0].id, 0x01000001);
}

// Only four maze ids lead to a special kind; the rest, such as 0x25100003 or 7, are kind 0. A kind
// without a name of its own is written as its decimal number, -1 included.
TEST_F(FloorKinds, KindsNamesAndFactors) {
  const struct {
    std::int32_t maze;
    int kind;
  } kinds[] = {{0x25100004, 1}, {0x25100005, 1}, {0x25100006, 1}, {0x25100007, 3}, {0x25100003, 0}, {7, 0}};
  for (const auto& k : kinds) EXPECT_EQ(maze_kind_of(k.maze), k.kind) << std::hex << k.maze;
  EXPECT_EQ(maze_kind_name(0), "Normal");
  EXPECT_EQ(maze_kind_name(1), "Kaerazu");
  EXPECT_EQ(maze_kind_name(2), "_rouge");
  EXPECT_EQ(maze_kind_name(3), "Kodoku");
  EXPECT_EQ(maze_kind_name(7), "7");
  EXPECT_EQ(maze_kind_name(-1), "-1");

  vdl::writer_t config(vdl::writer_t::root_t::array);
  // The zeros fill indexes 0 to 140, so 1.25 lands at 141, the factor of kind 1, and 0.5 at 142,
  // the factor of kind 3. The normal floor gets 1.0, which is not among the values written.
  for (int i = 0; i < 141; ++i) config.put_int(0);
  config.put_double(1.25);
  config.put_double(0.5);
  put("btConfig", config.close());
  const record_t kaerazu = record_t(168, 1).set<std::int32_t>(8, 0x25100005);
  const record_t kodoku = record_t(168, 1).set<std::int32_t>(8, 0x25100007);
  const record_t normal = record_t(168, 1).set<std::int32_t>(8, 0x25100001);
  EXPECT_EQ(maze_kind_factor(kaerazu.bytes().data()), 1.25);
  EXPECT_EQ(maze_kind_factor(kodoku.bytes().data()), 0.5);
  EXPECT_EQ(maze_kind_factor(normal.bytes().data()), 1.0);
  EXPECT_EQ(floor_record_t(kodoku.bytes().data()).maze_kind(), 3);
}

}  // namespace
