// The rules engine's unit queries and record functions: areas, living counts by side, searches by
// key and list size, the skills an AI may consider, corner distances, the reproducible shuffle and
// the default per-unit log record; the units of an action's area, the next flagged unit and the
// target records made for units.
#include <gtest/gtest.h>

#include <numeric>

#include "battle/logic/records.h"
#include "battle/logic/target.h"
#include "battle/logic/unit_queries.h"
#include "battle/unit/enemy_unit.h"
#include "battle_fixture.h"
#include "core/random/xorshift.h"
#include "data/record_tables.h"

namespace {

using namespace sorvane::battle;
using sorvane::stratum::cell_rect_t;

// The kinds differ in the record fields the queries read: offset 16 holds the size, 1 for
// plain_kind and 2 for big_kind, and bit 0x02 of byte 70 makes neutral_kind neutral.
constexpr std::int32_t plain_kind = 0x01000200;
constexpr std::int32_t neutral_kind = 0x01000201;
constexpr std::int32_t big_kind = 0x01000202;

class UnitQueries : public battle_test::battle_test_t {
 protected:
  UnitQueries() {
    add_unit(data_test::unit(plain_kind, 2).set<std::int32_t>(16, 1));
    add_unit(data_test::unit(neutral_kind, 2).set<std::uint8_t>(70, 0x02));
    add_unit(data_test::unit(big_kind, 2).set<std::int32_t>(16, 2));
  }
  // Puts a unit on the cell (x, z) and enters it in the battle, so searches over battle->units
  // meet it as well as those over a hand-made list. The bits of side decide whom it counts for.
  // The default of 10 HP lies well above the 1 HP below which a unit is dead.
  logic::unit_ptr unit_at(std::int32_t kind, std::uint32_t side, int x, int z, double hp = 10.0) {
    auto e = std::make_shared<unit::enemy_unit_t>(battle_test::make_of(*battle, kind, side));
    e->x = x;
    e->z = z;
    e->set_hp(hp, true);
    battle->insert_unit(e);
    return e;
  }
  // Member initialisers run before the constructor's body, so the battle already exists when the
  // three kinds are added. Units are made later, inside the tests, once the records are there.
  std::shared_ptr<system_t> battle = make();
};

TEST_F(UnitQueries, AreasKeepUnitsThatOverlapAndDropThoseThatOnlyBorder) {
  // Rectangles are half-open: this one covers the cells 3 to 5 on both axes, so a unit at x 6
  // borders it without sharing a cell.
  const cell_rect_t area{3, 3, 6, 6};
  const auto touching = unit_at(plain_kind, 0x100, 5, 5);   // shares the cell (5, 5)
  const auto bordering = unit_at(plain_kind, 0x100, 6, 3);  // x0 equals the area's x1
  const auto inside = unit_at(plain_kind, 0x100, 4, 4);
  const auto neutral = unit_at(neutral_kind, 0x100, 3, 3);
  std::vector<logic::unit_ptr> units{bordering, touching, nullptr, inside};
  // Works like std::remove_if: the kept units move to the front in their old order and the new end
  // is returned, so the caller must erase the rest. The null entry is dropped along with the
  // bordering unit.
  units.erase(logic::keep_units_in_area(units, area), units.end());
  EXPECT_EQ(units, (std::vector<logic::unit_ptr>{touching, inside}));

  std::vector<logic::unit_ptr> searched{nullptr, bordering, inside};
  // The null entry and the bordering unit are passed over, which leaves index 2. A search that
  // finds nothing answers the end of the range.
  EXPECT_EQ(logic::find_unit_in_area(searched, area) - searched.begin(), 2);
  EXPECT_EQ(logic::find_unit_in_area(searched, {20, 20, 21, 21}), searched.end());
  // touching and inside also overlap the area and stand in battle->units, but their kind is not
  // neutral, so the object search passes them by.
  const auto object = logic::find_object_in_area(battle->units, area);
  ASSERT_NE(object, battle->units.end());
  EXPECT_EQ(object->second, neutral);
}

TEST_F(UnitQueries, AnObjectInAnAreaIsOfANeutralKindByItsRecordWhateverItsConditions) {
  // Condition 0x24000019 makes an enemy answer as flagged; its kind's record is not neutral.
  const auto shaken = unit_at(plain_kind, 0x100, 4, 4);
  sorvane::data::condition_entry_t condition;
  condition.passive_id = 0x24000019;
  shaken->passive_table().emplace(0, condition);
  // Guards the premise: if the condition did not make the unit answer as flagged, the search below
  // would pass without showing that it reads the kind's record instead of the unit's answer.
  ASSERT_TRUE(shaken->record_flag_2());
  const auto neutral = unit_at(neutral_kind, 0x100, 5, 5);
  const auto object = logic::find_object_in_area(battle->units, {3, 3, 6, 6});
  ASSERT_NE(object, battle->units.end());
  EXPECT_EQ(object->second, neutral);
}

TEST_F(UnitQueries, TheActionAreaTakesOverlappingUnitsByTheSelfOrTheRangeTest) {
  const auto acting = unit_at(plain_kind, 0x1, 4, 4);
  const auto same_cell = unit_at(plain_kind, 0x100, 4, 4);  // its area is the acting unit's
  const auto near = unit_at(plain_kind, 0x100, 5, 4);
  const auto big = unit_at(big_kind, 0x100, 3, 5);
  const auto outside = unit_at(plain_kind, 0x100, 9, 9);
  const std::vector<logic::unit_ptr> units{outside, big, same_cell, near, nullptr};
  const cell_rect_t area{3, 3, 6, 6};
  struct case_t {
    const char* what;
    bool exclude_self;
    std::vector<logic::unit_ptr> expected;
  };
  // Accepts one unit by its address, so the expected lists show which of the two tests was used.
  const auto only_near = [&near](const unit::unit_t& unit) { return &unit == near.get(); };
  // With exclude_self the unit whose area equals the acting unit's is left out and the range test
  // is not asked: big stays although only_near would refuse it. Without it the range test alone
  // decides among the overlapping units. The order is that of units, so big comes before near.
  for (const case_t& c : {case_t{"without the acting unit's area", true, {acting, big, near}},
                          case_t{"by the range test", false, {acting, near}}}) {
    std::vector<logic::unit_ptr> out{acting};  // appended behind what is there
    logic::collect_units_in_action_area(units, out, area, c.exclude_self, *acting, only_near);
    EXPECT_EQ(out, c.expected) << c.what;
  }
}

TEST_F(UnitQueries, TheNextFlaggedUnitIsTheFirstLivingOneWithSideBit0x200) {
  struct case_t {
    const char* what;
    std::vector<std::pair<std::uint32_t, double>> units;  // side word and HP, in id order
    int expected;                                         // index of the found unit, -1 none
  };
  const case_t cases[] = {
      {"none flagged", {{0x100, 10.0}, {0x1, 10.0}}, -1},
      {"the first flagged", {{0x100, 10.0}, {0x200, 10.0}, {0x300, 10.0}}, 1},
      {"a dead one passed over", {{0x200, 0.999}, {0x100, 10.0}, {0x202, 10.0}}, 2},
      {"only dead ones", {{0x200, 0.5}}, -1},
  };
  for (const case_t& c : cases) {
    // A fresh battle for each case, since flagged units of the case before would otherwise be
    // found first.
    battle = make();
    std::vector<logic::unit_ptr> made;
    for (const auto& [side, hp] : c.units)
      made.push_back(unit_at(plain_kind, side, static_cast<int>(made.size()), 0, hp));
    battle->units[0] = nullptr;  // an empty entry first
    // Side 0x300 and side 0x202 carry the bit 0x200 as well, so the test is on the bit and not on
    // the whole word. A unit of 0.999 HP is passed over as dead.
    const auto found = logic::find_next_flagged_unit(battle->units);
    if (c.expected < 0) {
      EXPECT_EQ(found, battle->units.end()) << c.what;
    } else {
      ASSERT_NE(found, battle->units.end()) << c.what;
      EXPECT_EQ(found->second, made[static_cast<std::size_t>(c.expected)]) << c.what;
    }
  }
}

TEST_F(UnitQueries, TargetRecordsAreMadeOnePerUnitInOrder) {
  const auto a = unit_at(plain_kind, 0x100, 1, 1);
  const auto b = unit_at(big_kind, 0x100, 3, 1);
  std::vector<std::unique_ptr<logic::target_t>> out;
  // A record for b is there beforehand. make_targets must append behind it and make b a second
  // record of its own instead of reusing this one, which the last check compares by address.
  out.push_back(logic::target_t::make_for(b));
  logic::make_targets({a, b}, out);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[1]->shared_unit(), a);
  EXPECT_EQ(out[2]->shared_unit(), b);
  EXPECT_NE(out[0].get(), out[2].get());
}

TEST_F(UnitQueries, LivingCountsLeaveOutUnitsBelowOneHpAndNeutralKindsAsOpponents) {
  unit_at(plain_kind, 0x1, 0, 0);
  unit_at(plain_kind, 0x2, 1, 0, 0.999);  // below 1 HP: not alive
  unit_at(plain_kind, 0x102, 2, 0);       // counted on both sides
  unit_at(plain_kind, 0x100, 3, 0);
  unit_at(neutral_kind, 0x100, 4, 0);
  unit_at(plain_kind, 0x100, 5, 0, 0.999);
  battle->units[999] = nullptr;  // an empty entry
  // Units of side 0x1 and 0x102 are counted here; the one of side 0x2 has less than 1 HP. The
  // other sides count 0x102, 0x100 and the neutral unit, which makes 3, and the opponents are
  // those without the neutral one, 2. The null entry must be skipped by all three.
  EXPECT_EQ(logic::count_alive_player_side(battle->units), 2);
  EXPECT_EQ(logic::count_alive_other_sides(battle->units), 3);
  EXPECT_EQ(logic::count_alive_opponents(battle->units), 2);
}

TEST(UnitSearches, KeysListsSizesAndCorners) {
  const logic::key3_record_t keyed[] = {{1, 2, 3}, {0, 0, 3}, {5, 1, 2}, {5, 1, 2}};
  // The third key weighs most: {5, 1, 2} wins with its 2 although {0, 0, 3} is lower in the first
  // two keys.
  EXPECT_EQ(logic::min_by_key3(std::begin(keyed), std::end(keyed)), &keyed[2]);  // ties keep the earlier
  // An empty range answers its own end, which here equals its beginning.
  EXPECT_EQ(logic::min_by_key3(std::begin(keyed), std::begin(keyed)), std::begin(keyed));

  const std::vector<std::vector<int>> lists{{1}, {1, 2, 3}, {}, {4, 5, 6}};
  std::vector<const std::vector<int>*> pointers;
  for (const auto& list : lists) pointers.push_back(&list);
  // Lists 1 and 3 both hold three elements; the earlier one wins the tie.
  const auto longest =
      logic::max_by_list_size(pointers.begin(), pointers.end(), [](const std::vector<int>* l) { return l->size(); });
  EXPECT_EQ(longest - pointers.begin(), 1);

  struct case_t {
    cell_rect_t rect;
    int x, y, expected;
  };
  // The distance is the sum of the steps in x and y to the nearest corner cell, and the far
  // corners lie at x1 - 1 and y1 - 1. For (8, 1) in a 10 by 10 rectangle that is 1 + 1 to (9, 0);
  // for (-2, 7) it is 2 + 4 to (0, 3).
  const case_t corners[] = {
      {{0, 0, 10, 10}, 3, 3, 6},  // corner (0, 0)
      {{0, 0, 10, 10}, 8, 1, 2},  // corner (9, 0)
      {{2, 2, 3, 3}, 2, 2, 0},    // a single cell
      {{0, 0, 4, 4}, -2, 7, 6},   // outside, nearest (0, 3)
  };
  for (const case_t& c : corners) EXPECT_EQ(logic::corner_distance(c.rect, c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST_F(UnitQueries, TheLastRecordOfTheUnitsSizeIsFoundFromTheEnd) {
  const auto small = unit_at(plain_kind, 0x100, 0, 0);
  const auto big = unit_at(big_kind, 0x100, 2, 0);
  const std::vector<std::pair<int, std::int32_t>> records{{0, 1}, {1, 2}, {2, 1}, {3, 3}};
  const auto size_of = [](const std::pair<int, std::int32_t>& r) { return r.second; };
  // The answer points one past the match, as the base of a reverse iterator does: the last record
  // of size 1 is at index 2, so 3 is returned, and the only one of size 2 is at index 1, so 2 is
  // returned.
  EXPECT_EQ(logic::find_last_for_size(records.begin(), records.end(), *small, size_of) - records.begin(), 3);
  EXPECT_EQ(logic::find_last_for_size(records.begin(), records.end(), *big, size_of) - records.begin(), 2);
  // The shortened range holds one record of size 1, so nothing fits the big unit and the beginning
  // comes back. Callers must compare with it before stepping back to the record.
  EXPECT_EQ(logic::find_last_for_size(records.begin(), records.begin() + 1, *big, size_of), records.begin());
}

TEST_F(UnitQueries, AnAiConsidersOnlySkillsOfByte80Bit0x20WithoutByte77Bit0x02) {
  put_table("btSkill", 84,
            {data_test::record_t(84, 0x20000001).set<std::uint8_t>(80, 0x20),
             data_test::record_t(84, 0x20000002).set<std::uint8_t>(80, 0x20).set<std::uint8_t>(77, 0x02),
             data_test::record_t(84, 0x20000003).set<std::uint8_t>(77, 0x20),
             data_test::record_t(84, 0x20000004).set<std::uint8_t>(80, 0x21)});
  sorvane::data::reset_record_tables();
  const std::int32_t ids[] = {0x20000001, 0x20000002, 0, 0x20000003, 0x20000004, 0x20000009};
  std::vector<unit::skill_item_t> entries;
  // The rate numbers the entries from 1 to 6, so the survivors can be told apart afterwards. Id 0
  // and 0x20000009 have no record in the table.
  for (const std::int32_t id : ids) entries.push_back({{id, 1, 99, static_cast<float>(entries.size() + 1)}, true});
  // Everything before first already passes, so the compaction can start there. Entry 2 fails by
  // byte 77, entry 4 has 0x20 in the wrong byte, and entry 5 passes because 0x21 contains the bit
  // 0x20.
  const auto first = std::find_if_not(entries.begin(), entries.end(), logic::ai_may_consider);
  entries.erase(logic::keep_ai_skills(first, entries.end()), entries.end());
  std::vector<float> kept;
  for (const auto& entry : entries) kept.push_back(entry.entry.rate);
  EXPECT_EQ(kept, (std::vector<float>{1, 5}));
}

TEST(UnitShuffle, TheShuffleDrawsBelowKPlusOneInTheBattlesSequence) {
  std::vector<std::pair<double, int>> entries;
  // Each weight is its item plus 1, so a shuffle that moved weights and items separately would
  // show up below.
  for (int i = 0; i < 8; ++i) entries.emplace_back(1.0 + i, i);
  sorvane::Xorshift::xorshift_t<32> source(0x12345678u);
  logic::shuffle_with(entries, source);
  std::vector<int> order;
  for (const auto& [weight, item] : entries) {
    EXPECT_EQ(weight, 1.0 + item);  // entries move whole
    order.push_back(item);
  }
  EXPECT_EQ(order, (std::vector<int>{1, 4, 5, 6, 0, 3, 7, 2}));  // stored: a change reorders every battle
  // Seven draws were taken: the next one is the source's eighth.
  sorvane::Xorshift::xorshift_t<32> replay(0x12345678u);
  // The bounds rise from 2 to 8, one draw for each k. Equal states afterwards prove that the
  // shuffle took these draws and no more, so later users of the same source are not shifted.
  for (std::uint32_t k = 1; k < 8; ++k) replay.uniform_below(k + 1);
  EXPECT_EQ(source.x, replay.x);
}

TEST(UnitLogRecord, AFreshLogRecordHasItsDefaults) {
  const std::shared_ptr<logic::log_t> made = logic::make_log_record();
  ASSERT_NE(made, nullptr);
  EXPECT_FALSE(made->turn_mark);
  EXPECT_FALSE(made->had_turn);
  EXPECT_EQ(made->passive28_count, 0);
  // The two turn fields start at different negative values, -1 and -32768, so exchanging their
  // defaults would be noticed.
  EXPECT_EQ(made->history_reset_turn, -1);
  EXPECT_EQ(made->history_start_turn, -32768);
  EXPECT_TRUE(made->history.empty());
  EXPECT_EQ(made->aura_state, 0);
}

}  // namespace
