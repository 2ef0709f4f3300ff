// The battle scene's support routines: the searches over cells and candidates with their ties, the
// list clean-ups, the floor-object tests, the cell format and the walks over the key table.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "battle/scene/cell_searches.h"
#include "battle/scene/floor_object_predicates.h"
#include "battle/scene/format_cell.h"
#include "battle/scene/key_table_walks.h"
#include "battle/scene/shared_factories.h"
#include "battle/unit/lower.h"
#include "data/items_fixture.h"

namespace scene_support_test {

namespace battle = sorvane::battle;
using battle::candidate_t;
using battle::cell_pos_t;
using sorvane::data::KEYCFG;

TEST(SceneSearches, NearestAndRemainingCells) {
  // Squared distances from (0, 0) are 9, 9, 2 and 32, so (1, 1) is nearest although it is listed
  // third.
  const std::vector<cell_pos_t> positions = {{3, 0}, {0, 3}, {1, 1}, {4, 4}};
  EXPECT_EQ(battle::nearest_point(positions, {0, 0}), (cell_pos_t{1, 1}));
  EXPECT_EQ(battle::nearest_point({{3, 0}, {0, 3}}, {0, 0}), (cell_pos_t{3, 0}));  // equally far: the first
  EXPECT_FALSE(battle::nearest_point({}, {0, 0}).has_value());
  // Sorted in place, hence the copy. The two cells at 17 tie, and their order is deliberately not
  // checked. The straight-line measure matters: by the larger of the two coordinate differences
  // (1, 1) would be 3 away and come before them at 4.
  std::vector<cell_pos_t> sorted = positions;
  battle::sort_by_distance(sorted, {4, 4});
  EXPECT_EQ(sorted.front(), (cell_pos_t{4, 4}));
  EXPECT_EQ(sorted.back(), (cell_pos_t{1, 1}));  // 18 against 17 for both others
  // What remains keeps the order of the first list.
  EXPECT_EQ(battle::cells_not_in({{1, 1}, {2, 1}, {1, 2}}, {{2, 1}}), (std::vector<cell_pos_t>{{1, 1}, {1, 2}}));
  std::ostringstream out;
  battle::format_cell(out, {3, -2});
  EXPECT_EQ(out.str(), "(3,-2)");
}

TEST(SceneSearches, BestCandidateBreaksTiesBySecondThenListedPositions) {
  const cell_pos_t target{0, 0};
  struct case_t {
    const char* name;
    std::vector<candidate_t> candidates;
    std::size_t best;
  };
  // Each candidate is a first position, a second one and a list of others, compared in that order
  // by distance to (0, 0), so (2, 0) and (0, 2) count as equal. In the fourth case the first two
  // positions tie at 2 and 5, and the listed cells decide: 3 away against 6 at best. An empty list
  // loses even to one holding only (40, 40).
  const case_t cases[] = {
      {"nearer first position", {{{3, 0}, {0, 0}, {}}, {{1, 0}, {9, 9}, {}}}, 1},
      {"equal first, nearer second", {{{2, 0}, {5, 0}, {}}, {{0, 2}, {1, 0}, {}}}, 1},
      {"same first, nearer second", {{{2, 0}, {5, 0}, {}}, {{2, 0}, {4, 0}, {}}}, 1},
      {"both equal, nearer listed", {{{2, 0}, {5, 0}, {{7, 0}, {6, 0}}}, {{2, 0}, {0, 5}, {{3, 0}}}}, 1},
      {"an empty list loses", {{{2, 0}, {5, 0}, {}}, {{2, 0}, {5, 0}, {{40, 40}}}}, 1},
      {"all equal: the first", {{{2, 0}, {5, 0}, {{3, 0}}}, {{0, 2}, {0, 5}, {{0, 3}}}}, 0},
  };
  for (const case_t& c : cases) {
    SCOPED_TRACE(c.name);
    // Compares addresses: the result points into the vector passed in, so it is valid only as long
    // as that vector is unchanged.
    EXPECT_EQ(battle::best_candidate(c.candidates, target), &c.candidates[c.best]);
  }
  EXPECT_EQ(battle::best_candidate({}, target), nullptr);
}

TEST(SceneSearches, ListCleanUps) {
  std::vector<candidate_t> none;
  // Works both ways: an empty list gains one default candidate, a longer one is cut down to its
  // first.
  battle::exactly_one(none);
  ASSERT_EQ(none.size(), 1u);
  EXPECT_EQ(none[0].first, (cell_pos_t{0, 0}));
  EXPECT_EQ(none[0].second, (cell_pos_t{0, 0}));
  EXPECT_TRUE(none[0].others.empty());
  std::vector<candidate_t> three = {{{1, 1}, {}, {}}, {{2, 2}, {}, {}}, {{3, 3}, {}, {}}};
  battle::exactly_one(three);
  ASSERT_EQ(three.size(), 1u);
  EXPECT_EQ(three[0].first, (cell_pos_t{1, 1}));

  auto alive = std::make_shared<int>(1);
  // The object of entry 2 is owned by a temporary and dies at the end of this statement, so that
  // entry is dead before the clean-up; entries 1 and 3 share the living object and keep their
  // order.
  std::vector<battle::watched_entry_t<int>> watched = {{1, alive, 0}, {2, std::make_shared<int>(2), 0}, {3, alive, 0}};
  battle::drop_dead_entries(watched);
  ASSERT_EQ(watched.size(), 2u);
  EXPECT_EQ(watched[1].key, 3);

  int a = 0;
  int b = 0;
  // Key and pointer make the pair, and the third value is ignored: the two entries with 1 and b
  // merge although they hold 0 and 1. Only neighbours are compared, so five entries become four.
  std::vector<battle::keyed_entry_t<int>> keyed = {{1, &a, 0}, {1, &b, 0}, {1, &b, 1}, {2, &a, 1}, {1, &a, 0}};
  battle::unique_pairs(keyed);
  ASSERT_EQ(keyed.size(), 4u);
  EXPECT_EQ(keyed[0].pointer, &a);  // the first of a run is kept
  EXPECT_EQ(keyed[3].key, 1);       // not consecutive: kept

  const std::vector<int> keys = {5, 2, 7, 2};
  // The smallest key, 2, stands at positions 1 and 3; the first one wins.
  EXPECT_EQ(battle::min_by_key(keys.begin(), keys.end(), [](int k) { return k; }) - keys.begin(), 1);
}

class FloorObjectTests : public data_test::items_test_t {};

TEST_F(FloorObjectTests, ItemsAndTrapsAreTestedByWhatTheyHold) {
  const sorvane::data::item_t three = make(data_test::potion, 3);
  const sorvane::battle::unit::litem_t lying(nullptr, 0x20000001, three, 1, 1);
  // Made from the same potion record as the item, so the item tests below must tell a trap from an
  // item by more than its record.
  const sorvane::battle::unit::ltrap_t trap(nullptr, 0x20000002, sorvane::data::find_unit_record(data_test::potion), 2,
                                            2, 7);
  EXPECT_TRUE(battle::is_item_equal(three)(lying));
  EXPECT_FALSE(battle::is_item_equal(make(data_test::potion, 2))(lying));
  // The kind ignores the count, so 2 potions match the 3 lying there, while is_item_equal above
  // needs the count as well.
  EXPECT_TRUE(battle::is_item_same_kind(make(data_test::potion, 2))(lying));
  EXPECT_FALSE(battle::is_item_same_kind(make(data_test::herb, 3))(lying));
  EXPECT_FALSE(battle::is_item_equal(three)(trap));
  EXPECT_TRUE(battle::is_trap_numbered(7)(trap));
  EXPECT_FALSE(battle::is_trap_numbered(8)(trap));
  // An object that is no trap does not pass as trap number 0.
  EXPECT_FALSE(battle::is_trap_numbered(0)(lying));
}

class KeyTableWalks : public ::testing::Test {
 protected:
  // A table of its own instead of the shared instance, so the changes a test makes end with it.
  KeyTableWalks() { table.set_defaults(); }
  KEYCFG table;
};

TEST_F(KeyTableWalks, PairsOfKindFiveSetBothRecords) {
  // Kind 5 stands for two records, target and target repeat, and one pair sets both; a value of 0
  // is written like any other and clears the key word.
  battle::read_pairs(table, {{5, 0x0410}, {7, 0}});
  EXPECT_EQ(table.target().key_word(), 0x0410u);
  EXPECT_EQ(table.target_repeat().key_word(), 0x0410u);
  EXPECT_EQ(table.radar_back().key_word(), 0u);
  EXPECT_EQ(table.decide().key_word(), 0x011Cu);  // no entry: unchanged

  std::vector<battle::kind_value_t> pairs;
  battle::write_pairs(table, pairs);
  // The two records of kind 5 are written as separate pairs, at positions 4 and 5, so the list
  // holds that kind twice.
  ASSERT_EQ(pairs.size(), 24u);
  EXPECT_EQ(pairs[4], (battle::kind_value_t{5, 0x0410}));
  EXPECT_EQ(pairs[5], (battle::kind_value_t{5, 0x0410}));
  EXPECT_EQ(pairs[23], (battle::kind_value_t{109, 0x0B}));

  // One call sets a record on each side. Both action 3 and the menu start on Space; only the list
  // of the changed action 3 is emptied, and the menu's is not worked out again.
  battle::set_pair(table, 2, 0x11, 0x12);  // action 3 and grid
  EXPECT_EQ(table.action3().key_word(), 0x11u);
  EXPECT_EQ(table.grid().key_word(), 0x12u);
  EXPECT_TRUE(table.action3().keyboard_overlaps.empty());
  EXPECT_FALSE(table.menu().keyboard_overlaps.empty());  // the other side keeps its entry
}

TEST_F(KeyTableWalks, KindsUsingACode) {
  struct case_t {
    int device, code;
    std::vector<int> kinds;
  };
  const case_t cases[] = {
      {1, 0x39, {3, 6}},  // Space: action 3 and the menu
      {1, 0xCB, {50}},    // Left: a direction key
      {2, 3, {3, 6}},     // pad button 3
      {1, 0x0F, {5, 5}},  // Tab: target and target repeat
      {1, 0x02, {100}},  {1, 0x58, {}},
  };
  for (const case_t& c : cases) {
    std::vector<int> kinds;
    // The result tells whether a test ended the walk early, not whether something was found, so it
    // is false even when kinds were collected. A kind is added once per record that uses the code,
    // hence 5 twice for Tab.
    EXPECT_FALSE(battle::collect_kinds_using(table, c.device, c.code, kinds));
    EXPECT_EQ(kinds, c.kinds) << c.code;
  }
  // The screen's test sees the primaries but the first, the secondaries but the first and the
  // second group of direction keys; its first true ends the walk.
  std::vector<int> seen;
  std::vector<int> kinds;
  // A test passed in replaces the built-in one and is itself responsible for filling the list.
  // This one leaves it alone, so kinds stays empty although the walk ended with true at kind 6.
  EXPECT_TRUE(battle::collect_kinds_using(table, 1, 0x39, kinds,
                                          [&seen](const battle::binding_t&, int kind, std::vector<int>&) {
                                            seen.push_back(kind);
                                            return kind == 6;
                                          }));
  EXPECT_EQ(seen, (std::vector<int>{2, 3, 4, 5, 6}));
  EXPECT_TRUE(kinds.empty());

  // Looks at the keyboard key alone, so the pad buttons play no part in the answers below.
  const auto on_space = [](const battle::binding_t& binding) { return binding.key == 0x39; };
  EXPECT_TRUE(battle::any_binding(table, on_space));
  // The kind asked about is left out and only its own group is searched, so the same binding on
  // Space is a conflict for 7 but not for 6.
  EXPECT_TRUE(battle::conflicts_with(table, 7, on_space));   // the menu, in the same group
  EXPECT_FALSE(battle::conflicts_with(table, 6, on_space));  // only the menu itself
  EXPECT_FALSE(battle::conflicts_with(table, 3, on_space));  // primaries are no group of these
  EXPECT_TRUE(battle::any_primary(table, [](const battle::binding_t&, int kind) { return kind == 5; }));
  EXPECT_TRUE(battle::is_bindable_kind(5));
  EXPECT_FALSE(battle::is_bindable_kind(4));
  EXPECT_TRUE(battle::is_bindable_kind(109));
  EXPECT_FALSE(battle::is_bindable_kind(50));
  KEYCFG::text_t text;
  EXPECT_FALSE(battle::text_of(table, 14, 1, text));
  EXPECT_EQ(battle::make_overlap(9)->code, 9);
  EXPECT_EQ(battle::make_slot_array()->size(), 4u);
}

}  // namespace scene_support_test
