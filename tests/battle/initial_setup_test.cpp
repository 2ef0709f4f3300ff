// The floor's initial population: enemy counts and attempts, the stop-sp table and its cycling
// placement, traps with at most one unique trap and the kind-4 exclusion, the category counts fitted
// into the total, the streak chance and an empty item total.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "battle/logic/dungeon_marks.h"
#include "battle/logic/party_upkeep.h"
#include "battle/system/initial_setup.h"
#include "battle/system/race_distributer.h"
#include "battle/unit/lower.h"
#include "battle/unit/player_unit.h"
#include "battle_fixture.h"
#include "data/items/passive_index.h"
#include "data/record_tables.h"
#include "data/state/containers.h"
#include "data/state/dungeon.h"
#include "data/state/game_variables.h"
#include "floor_fixture.h"
#include "script/lua_api.h"

namespace {

using namespace sorvane::battle;
using battle_test::race;

constexpr std::int32_t missing_race = 0x01000777;
constexpr std::int32_t stop_a = 0x00001001, stop_b = 0x00001002;
constexpr std::int32_t trap_plain = 0x01000301, trap_unique_a = 0x01000302, trap_unique_b = 0x01000303;
constexpr std::int32_t trap_pit = 0x01000304, trap_hole = 0x01000305;

// An appearance record for a trap covering floors 1 to 99 with a constant weight in hundredths.
data_test::record_t appearing(std::int32_t id, std::int16_t weight) {
  data_test::record_t r(32, id);
  r.set<std::int16_t>(4, 1).set<std::int16_t>(6, 99).set<std::int32_t>(8, 1);
  r.set<std::int16_t>(16, 0).set<std::int16_t>(18, 50).set<std::int16_t>(20, weight).set<std::int16_t>(22, weight);
  return r.set<std::int16_t>(24, 1).set<std::int16_t>(26, 0);
}

class InitialSetup : public battle_test::battle_test_t {
 protected:
  InitialSetup() {
    add_unit(data_test::unit(race, 1));
    add_unit(data_test::unit(stop_a, 5));
    add_unit(data_test::unit(stop_b, 5));
    add_unit(data_test::unit(trap_plain, 3));
    add_unit(data_test::unit(trap_unique_a, 3).set<std::uint8_t>(71, 0x40));
    add_unit(data_test::unit(trap_unique_b, 3).set<std::uint8_t>(71, 0x40));
    add_unit(data_test::unit(trap_pit, 4).set<std::int32_t>(20, 3));
    add_unit(data_test::unit(trap_hole, 4).set<std::int32_t>(20, 4));
    battle_test::put_floor(*battle, {{"##############", "#111111111111#", "#111111111111#", "#111111111111#",
                                      "#111111111111#", "##############"},
                                     {}});
    battle->floor->base_level = 10;
    battle->floor->kind = 5;
  }
  // Makes a btFloor row the current floor record.
  void floor_row(const data_test::record_t& row) {
    put_table("btFloor", 168, {row});
    sorvane::data::reset_record_tables();
    battle->floor->record = sorvane::data::find_floor_record(row_id);
    battle->floor->id = row_id;
  }
  static data_test::record_t row() { return data_test::record_t(168, row_id).set<std::int32_t>(4, 10); }
  void picker(std::int32_t value) {
    battle->race_picker = std::make_shared<race_distributer_t>(battle->seeds);
    battle->race_picker->entries.push_back({1.0, value});
    battle->race_picker->set_total(1.0);
  }
  std::vector<std::int32_t> lower_records() {
    std::vector<std::pair<std::int32_t, std::int32_t>> by_id;
    for (const auto& entry : battle->lowers.entries()) by_id.emplace_back(entry.lower->id(), entry.lower->record_id());
    std::sort(by_id.begin(), by_id.end());
    std::vector<std::int32_t> out;
    for (const auto& [id, record] : by_id) out.push_back(record);
    return out;
  }
  int enemies() const { return static_cast<int>(battle->units.size()); }

  static constexpr std::int32_t row_id = 2005;
  std::shared_ptr<system_t> battle = make();
};

TEST_F(InitialSetup, EnemyAttemptsAreFivePlusOneAndAHalfTimesTheCount) {
  // No attempt can place an enemy of a race without a record: every attempt draws once.
  picker(missing_race);
  auto engine = battle->race_picker->engine;
  EXPECT_FALSE(add_initial_enemy(*battle, 0, 4));
  engine.discard(11);
  EXPECT_EQ(battle->race_picker->engine.state(), engine.state()) << "5 + 6 attempts for 4";

  // With a race that places, the fourth enemy ends the attempts.
  picker(race);
  engine = battle->race_picker->engine;
  EXPECT_TRUE(add_initial_enemy(*battle, 0, 4));
  EXPECT_EQ(enemies(), 4);
  engine.discard(4);
  EXPECT_EQ(battle->race_picker->engine.state(), engine.state());
  EXPECT_FALSE(add_initial_enemy(*battle, 0, 0)) << "a count below 1";
}

TEST_F(InitialSetup, TheFloorRecordsEnemyRangeGivesTheCount) {
  struct case_t {
    std::int8_t low, high;
  };
  for (const case_t c : {case_t{3, 3}, case_t{2, 5}}) {
    battle->units.clear();
    floor_row(row().set<std::int8_t>(94, c.low).set<std::int8_t>(95, c.high));
    picker(race);
    auto trap_stream = battle->rtrap;
    const std::int32_t expected = c.low < c.high ? trap_stream.uniform_int(c.low, c.high) : c.low;
    EXPECT_TRUE(add_initial_enemy(*battle, 0, static_cast<std::int32_t>(0x80000000u)));
    EXPECT_EQ(enemies(), expected) << int(c.low) << ".." << int(c.high);
  }
}

TEST_F(InitialSetup, AnInitialEnemyThatTransformsShowsItsNewFigureAndName) {
  constexpr std::int32_t shifter = 0x01000240, shape = 0x01000241, shape_actor = 0x22000007;
  add_unit(data_test::unit(shifter, 1));
  add_unit(data_test::unit(shape, 1).set<std::int32_t>(8, shape_actor));
  // Passive 84 names the shape (first to last record) at chance 1; the disguise condition exists.
  put_passives({data_test::passive(shifter, 1, 84)
                    .set<std::int32_t>(16, shape)
                    .set<std::int32_t>(20, shape)
                    .set<float>(36, 1.0f)});
  put_table("btCondition", 46, {data_test::record_t(46, 0x24000019)});
  sorvane::data::reset_record_tables();
  picker(shifter);
  auto& calls = *maker.calls;
  calls.clear();
  ASSERT_TRUE(add_initial_enemy(*battle, 0, 1));
  ASSERT_EQ(battle->units.size(), 1u);
  const auto& enemy = battle->units.begin()->second;
  EXPECT_EQ(enemy->record_id(), shape);
  // The arrival's figure is rebuilt for the shape at scale 1, then the footer shows its name.
  const std::string id = std::to_string(enemy->id());
  const auto rebuilt = std::find(calls.begin(), calls.end(),
                                 "modify_actor " + id + " " + std::to_string(shape_actor) + " " + std::to_string(1.0f));
  ASSERT_NE(rebuilt, calls.end());
  EXPECT_LT(std::find(calls.begin(), calls.end(), "primary actor " + id), rebuilt);
  EXPECT_NE(std::find(rebuilt, calls.end(), "footer_hp_set " + id), calls.end());
}

TEST_F(InitialSetup, TheStopSpTableLogsBadEntriesAndSumsTheOthers) {
  lua_State* L = luaL_newstate();
  luaL_dostring(L, "t = {50, 4097, {}, {4098, 3}, 'x', {4097}}");
  lua_getglobal(L, "t");
  double percentage = 0.0;
  const auto weights = read_stop_sp_table(L, -1, percentage);
  lua_close(L);
  EXPECT_EQ(percentage, 50.0);
  ASSERT_EQ(weights.size(), 2u);
  EXPECT_EQ(weights[0].id, stop_a);
  EXPECT_EQ(weights[0].weight, 2.0);
  EXPECT_EQ(weights[1].id, stop_b);
  EXPECT_EQ(weights[1].weight, 3.0);
  EXPECT_NE(log().find("battle\\btSystem(5825): error: BTL_AddInitialStopSp: empty x[3]"), std::string::npos);
  EXPECT_NE(log().find("battle\\btSystem(5831): error: BTL_AddInitialStopSp: unknown x[5]"), std::string::npos);
}

TEST_F(InitialSetup, StopSpCyclesItsRecordsOverAShareOfTheFreeCells) {
  battle_test::put_floor(*battle, {{"############", "#1111111111#", "############"}, {}});  // 10 room cells
  add_initial_stop_sp(*battle, 50.0, {{stop_a, 1.0}, {stop_b, 3.0}});
  EXPECT_EQ(lower_records(), (std::vector<std::int32_t>{stop_a, stop_b, stop_b, stop_b, stop_a}));

  // A weight beyond any count (a script's math.huge or 1e300) repeats its record as often as the
  // placement can take it.
  const struct {
    std::vector<stop_sp_weight_t> weights;
    std::vector<std::int32_t> placed;
  } huge[] = {
      {{{stop_a, std::numeric_limits<double>::infinity()}}, {stop_a, stop_a, stop_a, stop_a, stop_a}},
      {{{stop_a, 2.0}, {stop_b, 1e300}}, {stop_a, stop_a, stop_b, stop_b, stop_b}},
  };
  for (const auto& c : huge) {
    battle_test::put_floor(*battle, {{"############", "#1111111111#", "############"}, {}});
    battle->lowers = {};
    add_initial_stop_sp(*battle, 50.0, c.weights);
    EXPECT_EQ(lower_records(), c.placed);
  }

  battle_test::put_floor(*battle, {{"############", "#1111111111#", "############"}, {}});
  const std::size_t before = battle->lowers.size();
  add_initial_stop_sp(*battle, 50.0, {});
  add_initial_stop_sp(*battle, 50.0, {{stop_a, 0.5}});
  EXPECT_EQ(battle->lowers.size(), before) << "an empty list places nothing";
}

// A share past every cell (a percentage of 1e20, 1e300, the largest double or infinite) is held at
// the free cells before it becomes a count: all ten cells take an object, as with 100 %; shares that
// fit keep their truncation, and a NaN percentage places nothing.
TEST_F(InitialSetup, StopSpPercentagesBeyondAnyCountTakeEveryFreeCell) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double percentage;
    std::size_t placed;
  } cases[] = {{1e20, 10}, {1e300, 10}, {std::numeric_limits<double>::max(), 10},
               {inf, 10},  {1e17, 10},  {100.0, 10},
               {99.0, 9},  {5.0, 0},    {std::nan(""), 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.percentage);
    battle_test::put_floor(*battle, {{"############", "#1111111111#", "############"}, {}});  // 10 room cells
    battle->lowers = {};
    add_initial_stop_sp(*battle, c.percentage, {{stop_a, inf}});
    EXPECT_EQ(battle->lowers.size(), c.placed);
  }
  // No free cell: an infinite share of none places nothing.
  battle_test::put_floor(*battle, {{"####", "####", "####"}, {}});
  battle->lowers = {};
  add_initial_stop_sp(*battle, inf, {{stop_a, 1.0}});
  EXPECT_EQ(battle->lowers.size(), 0u);
}

TEST_F(InitialSetup, APlacementYieldsAtMostOneUniqueTrap) {
  put_table("btDropped", 32,
            {appearing(trap_unique_a, 5000), appearing(trap_unique_b, 5000), appearing(trap_plain, 1)});
  sorvane::data::reset_record_tables();
  battle->floor->kind = 0x0000'0063;  // floor 99: no fixed entries cover it
  floor_row(row());
  trap_placement_t placement;
  placement.count = 6;
  placement.fixed_entries = false;
  EXPECT_TRUE(place_traps(*battle, placement));
  const auto got = lower_records();
  EXPECT_EQ(got.size(), 6u);
  EXPECT_EQ(std::count_if(got.begin(), got.end(), [](std::int32_t id) { return id != trap_plain; }), 1);
}

TEST_F(InitialSetup, TheFlagKeepsKindFourSubKindsThreeAndFourAway) {
  put_table("btDropped", 32, {appearing(trap_pit, 5000), appearing(trap_hole, 5000), appearing(trap_plain, 1)});
  sorvane::data::reset_record_tables();
  battle->floor->kind = 0x0000'0063;
  trap_placement_t placement;
  placement.count = 5;
  placement.flag = true;
  placement.fixed_entries = false;
  EXPECT_TRUE(place_traps(*battle, placement));
  EXPECT_EQ(lower_records(), std::vector<std::int32_t>(5, trap_plain));
}

// The player's passive 14 (interval 3, 2 a time, at most 5 on the floor) lays traps of the fixed
// kinds (flag bit 2, not unique) once the danger reaches the regrowth mark; their actors stay hidden
// until the discard order lets the result holder go, and the next mark is the interval later.
TEST_F(InitialSetup, TrapRegrowthLaysFixedKindsHiddenUntilItsOrder) {
  constexpr std::int32_t trap_fixed = 0x01000306;
  add_unit(data_test::unit(trap_fixed, 3).set<std::uint8_t>(71, 0x04));
  put_passives({data_test::passive(data_test::player_id, 1, 14)
                    .set<std::int32_t>(16, 3)
                    .set<std::int32_t>(20, 2)
                    .set<std::int32_t>(24, 5)});
  put_table("btDropped", 32,
            {appearing(trap_fixed, 5000), appearing(trap_plain, 5000), appearing(trap_unique_a, 5000)});
  sorvane::data::reset_record_tables();
  sorvane::data::reset_passive_index();
  sorvane::data::set_int_var(0, data_test::player_id);
  battle->floor->kind = 0x0000'0063;
  const auto pc = battle_test::add_unit_of<unit::player_unit_t>(*battle, data_test::player_id, 0x1);
  ASSERT_TRUE(pc->has_passive(14));
  logic::regrowth_mark(sorvane::data::dungeon().get_mutable()) = 2;
  battle->danger = 2;
  maker.calls->clear();
  act::order_list orders;
  logic::regrow_traps(*pc, orders, nullptr);
  EXPECT_EQ(lower_records(), std::vector<std::int32_t>(2, trap_fixed));
  EXPECT_EQ(std::count_if(maker.calls->begin(), maker.calls->end(),
                          [](const std::string& call) { return call.rfind("hide_actor ", 0) == 0; }),
            2);
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0]->describe().rfind("discard", 0), 0u) << orders[0]->describe();
  EXPECT_EQ(logic::regrowth_mark(sorvane::data::dungeon().get()), 5);
}

// Passive 14 from carried items: an entry adds its share once whatever the number carried, so two
// seeds (2 a time, at most 5) lay two traps, not four.
TEST_F(InitialSetup, TrapRegrowthTakesEachEntryOnceWhateverItsCount) {
  constexpr std::int32_t trap_fixed = 0x01000306;
  constexpr std::int32_t seed = 0x01000307;
  add_unit(data_test::unit(trap_fixed, 3).set<std::uint8_t>(71, 0x04));
  add_unit(data_test::unit(seed, 10).set<std::uint8_t>(68, 0x40));
  put_passives(
      {data_test::passive(seed, 1, 14).set<std::int32_t>(16, 3).set<std::int32_t>(20, 2).set<std::int32_t>(24, 5)});
  put_table("btDropped", 32, {appearing(trap_fixed, 5000)});
  sorvane::data::reset_record_tables();
  sorvane::data::set_int_var(0, data_test::player_id);
  sorvane::data::belongings().get_mutable() = list_of({data_test::items_test_t::make(seed, 2)});
  sorvane::data::reset_passive_index();
  battle->floor->kind = 0x0000'0063;
  const auto pc = battle_test::add_unit_of<unit::player_unit_t>(*battle, data_test::player_id, 0x1);
  ASSERT_EQ(pc->find_passives(14).size(), 2u) << "two carried seeds count the entry twice";
  logic::regrowth_mark(sorvane::data::dungeon().get_mutable()) = 2;
  battle->danger = 2;
  act::order_list orders;
  logic::regrow_traps(*pc, orders, nullptr);
  EXPECT_EQ(lower_records(), std::vector<std::int32_t>(2, trap_fixed));
  EXPECT_EQ(logic::regrowth_mark(sorvane::data::dungeon().get()), 5);
}

TEST_F(InitialSetup, CategoryCountsAreFittedIntoTheTotal) {
  // Total 5, categories 1 and 2 at 3 each, on floor 2 of a normal dungeon: one unit goes from one of
  // them, drawn with the trap stream.
  battle->floor->kind = 2;
  category_counts_t counts{};
  counts[0] = 5;
  counts[1] = 3;
  counts[2] = 3;
  auto trap_stream = battle->rtrap;
  const int drawn = trap_stream.uniform_below(2) == 0 ? 1 : 2;
  fit_category_counts(*battle, counts);
  EXPECT_EQ(counts[1] + counts[2], 5);
  EXPECT_EQ(counts[static_cast<std::size_t>(drawn)], 2);
  EXPECT_EQ(battle->rtrap.state(), trap_stream.state());

  // A list of one entry still draws, so the fitting ends.
  counts = {};
  counts[0] = 1;
  counts[3] = 4;
  fit_category_counts(*battle, counts);
  EXPECT_EQ(counts[3], 1);

  // Other floors: a shuffled list and one draw a round until the sum fits.
  battle->floor->kind = 0x10005;
  counts = {};
  counts[0] = 2;
  counts[6] = 3;
  counts[9] = 1;
  fit_category_counts(*battle, counts);
  EXPECT_EQ(counts[6] + counts[9], 2);
}

TEST_F(InitialSetup, TheStreakChance) {
  struct case_t {
    double chance;
    bool last;
    std::int32_t streak;
    bool draws;
    bool result;  // when it does not draw
  };
  const case_t cases[] = {
      {1.0, false, 0, false, true},  // sure
      {1.0, true, 2, false, true},   // sure, lengthening the streak
      {0.5, true, 3, false, false},  // the middle band gives the opposite of a long streak
      {0.5, false, 3, false, true},  //
      {0.1, true, 1, false, false},  // low bands refuse a second success
      {0.9, false, 1, false, true},  // high bands refuse a second failure
      {0.5, true, 2, true, false},   // a streak too short draws
      {0.4, true, 5, true, false},   // the bands beside the middle always draw
  };
  for (const case_t& c : cases) {
    sorvane::data::drop_seed_t roll{0x123456789ABCDEFull, c.last, c.streak};
    const bool got = streak_chance(roll, c.chance);
    if (c.draws) {
      EXPECT_NE(roll.state, 0x123456789ABCDEFull) << c.chance;
    } else {
      EXPECT_EQ(roll.state, 0x123456789ABCDEFull) << c.chance;
      EXPECT_EQ(got, c.result) << c.chance;
    }
    // A sure chance counts in the streak too.
    EXPECT_EQ(roll.counter, got == c.last ? c.streak + 1 : 1) << c.chance;
    EXPECT_EQ(roll.flag, got) << c.chance;
  }
}

TEST_F(InitialSetup, AnEmptyTotalPlacesNoItems) {
  floor_row(row().set<std::int8_t>(46, 3).set<std::int8_t>(47, 3));  // category 1 alone: 3
  EXPECT_FALSE(add_initial_items(*battle, false));
  EXPECT_FALSE(add_initial_items(*battle, true));
  EXPECT_EQ(battle->lowers.size(), 0u);
  EXPECT_FALSE(add_initial_trap(*battle, false, false)) << "a trap range of 0 places nothing";
}

}  // namespace
