// The walks over the battle's units: dead entries, nesting, and the questions asked through them.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "battle/logic/orderings.h"
#include "battle/logic/range_table.h"
#include "battle/logic/touched_units.h"
#include "battle/unit/enemy_unit.h"
#include "battle/unit/player_unit.h"
#include "battle_fixture.h"
#include "floor_fixture.h"
#include "unit_grid_check.h"
#include "vdlc/vdl_text.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::unit;
namespace act = sorvane::battle::act;
namespace logic = sorvane::battle::logic;

using battle_test::race;

class UnitWalks : public battle_test::battle_test_t {
 protected:
  UnitWalks() { add_unit(data_test::unit(race, 0)); }
  std::shared_ptr<enemy_unit_t> unit(int x, int z) {
    unit_make_t m = battle_test::make_of(*battle, race, 0x100);
    m.x = x;
    m.z = z;
    auto u = std::make_shared<enemy_unit_t>(m);
    battle->insert_unit(u);
    return u;
  }
  std::vector<std::int32_t> visited() {
    std::vector<std::int32_t> ids;
    battle->for_each_unit([&ids](unit_t& u) { ids.push_back(u.id()); });
    return ids;
  }
  std::shared_ptr<system_t> battle = make();
};

TEST_F(UnitWalks, DeadEntriesStayDuringANestedWalkAndGoWithTheNextOutermostWalk) {
  const auto a = unit(1, 1);
  const auto b = unit(2, 1);
  const auto c = unit(3, 1);
  battle->units[b->id()] = nullptr;
  std::vector<std::int32_t> inner;
  battle->for_each_unit([&](unit_t& u) {
    if (&u != a.get()) return;
    EXPECT_EQ(battle->units_depth, 1);
    battle->for_each_unit([&inner](unit_t& v) { inner.push_back(v.id()); });
  });
  // The outer walk had already passed nothing dead when the inner one ran, so the inner one kept b,
  // and the outer walk then erased it on reaching it.
  EXPECT_EQ(inner, (std::vector<std::int32_t>{a->id(), c->id()}));
  EXPECT_EQ(battle->units.count(b->id()), 0u);
  EXPECT_EQ(battle->units_depth, 0);

  // A dead entry behind the outer walk's position is left by the inner walk and erased later.
  battle->for_each_unit([&](unit_t& u) {
    if (&u != a.get()) return;
    battle->units[c->id()] = nullptr;
    battle->any_unit([](unit_t&) { return false; });
    EXPECT_EQ(battle->units.count(c->id()), 1u);
  });
  EXPECT_EQ(battle->units.count(c->id()), 0u);
  EXPECT_EQ(visited(), (std::vector<std::int32_t>{a->id()}));
}

// A question that asks the unit grid in place of a walk erases the dead entries as the outermost walk
// would have: all of them, however they were left empty, and none while a walk runs.
TEST_F(UnitWalks, DeadEntriesGoWhenAGridQuestionStandsInForAnOutermostWalk) {
  const auto a = unit(1, 1);
  const auto b = unit(2, 1);
  const auto c = unit(3, 1);
  // Entries left empty in each way the map has, and one emptied and then filled again, which stays.
  battle->units[b->id()] = nullptr;
  battle->units[77] = nullptr;
  battle->units.emplace(78, nullptr);
  battle->units.erase(c->id());
  battle->units[b->id()] = b;
  battle->erase_dead_entries();
  EXPECT_EQ(visited(), (std::vector<std::int32_t>{a->id(), b->id()}));
  EXPECT_EQ(battle->units.size(), 2u);

  // Inside a walk nothing goes; the walk erases the entry itself on reaching it.
  battle->for_each_unit([&](unit_t& u) {
    if (&u != a.get()) return;
    battle->units[b->id()] = nullptr;
    battle->erase_dead_entries();
    EXPECT_EQ(battle->units.count(b->id()), 1u);
  });
  EXPECT_EQ(battle->units.count(b->id()), 0u);

  battle->units[b->id()] = nullptr;
  battle->erase_dead_entries();
  EXPECT_EQ(battle->units.size(), 1u);
  EXPECT_TRUE(battle_test::grid_agrees_with_walk(*battle));
}

TEST_F(UnitWalks, AnyWalkStopsAtTheFirstTrueAndAnEmptyMapAnswersFalse) {
  EXPECT_FALSE(battle->any_unit([](unit_t&) { return true; }));
  EXPECT_EQ(battle->units_depth, 0);
  const auto a = unit(1, 1);
  const auto b = unit(2, 1);
  int calls = 0;
  EXPECT_TRUE(battle->any_unit([&](unit_t& u) {
    ++calls;
    return &u == a.get();
  }));
  EXPECT_EQ(calls, 1);
  EXPECT_THROW(battle->any_unit([](unit_t&) -> bool { throw 1; }), int);
  EXPECT_EQ(battle->units_depth, 0);
  (void)b;
}

TEST_F(UnitWalks, UnitsOnTheSameCell) {
  const auto first = unit(4, 4);
  const auto other = unit(5, 4);
  const auto second = unit(4, 4);
  const auto third = unit(4, 4);
  std::vector<std::shared_ptr<unit_t>> before;
  EXPECT_TRUE(battle->collect_units_on_cell_before(*first, before));
  EXPECT_TRUE(before.empty());  // the smallest id has nothing before it
  EXPECT_TRUE(battle->collect_units_on_cell_before(*third, before));
  EXPECT_EQ(before, (std::vector<std::shared_ptr<unit_t>>{first, second}));
  EXPECT_TRUE(battle->any_other_unit_on_cell(*first));
  EXPECT_FALSE(battle->any_other_unit_on_cell(*other));
}

TEST_F(UnitWalks, NearnessQuestions) {
  const auto a = unit(0, 0);
  std::int32_t da = 1000;
  std::int32_t db = 77;
  battle->nearest_to_two_units(*a, da, *a, db);
  EXPECT_EQ(da, 1000);  // no other unit alive: unchanged
  EXPECT_EQ(db, 77);
  const auto b = unit(3, 4);
  const auto c = unit(1, 1);
  battle->nearest_to_two_units(*a, da, *b, db);
  EXPECT_EQ(da, 2);   // c at (1, 1)
  EXPECT_EQ(db, 13);  // c at (2, 3) away from b
  std::vector<sorvane::horizontal_t<float>> centres;
  battle->collect_unit_centres(centres);
  ASSERT_EQ(centres.size(), 3u);
  EXPECT_EQ(centres[1].x, 3.0f);
  EXPECT_EQ(centres[1].y, 4.0f);

  // Area meetings: a probe meets its own area at margin 0 and nothing once shrunk by a cell.
  struct case_t {
    int x, z, margin;
    bool near;
  };
  for (const case_t k : {case_t{10, 10, 0, true}, case_t{10, 10, -1, false}}) {
    const auto probe = unit(k.x, k.z);
    EXPECT_EQ(battle->any_unit_near_area(*probe, k.margin), k.near) << k.margin;
    battle->units.erase(probe->id());
  }
  const auto far = unit(30, 30);
  battle->units.erase(far->id());
  EXPECT_FALSE(battle->any_unit_near_area(*far, 5));
  EXPECT_TRUE(battle->any_unit_near_area(*far, 27));  // reaches b's area (3..4, 4..5)

  EXPECT_TRUE(battle->any_adjacent_unit(*a, [](unit_t&) { return true; }));
  EXPECT_FALSE(battle->any_adjacent_unit(*a, [&](unit_t& u) { return &u == b.get(); }));
}

TEST_F(UnitWalks, AnUnsetAreaHasANanCentre) {
  unit(INT_MIN, INT_MIN);
  std::vector<sorvane::horizontal_t<float>> centres;
  battle->collect_unit_centres(centres);
  ASSERT_EQ(centres.size(), 1u);
  EXPECT_TRUE(std::isnan(centres[0].x));
  EXPECT_TRUE(std::isnan(centres[0].y));
}

TEST_F(UnitWalks, TouchedUnitsGoToTheirHandlers) {
  sorvane::stratum::set_floor_size(10, 10);
  const auto e1 = unit(1, 1);
  const auto e2 = unit(2, 1);
  std::vector<std::string> calls;
  struct handlers_t final : logic::touched_handlers_t {
    explicit handlers_t(std::vector<std::string>& calls) : calls(calls) {}
    void npc(act::order_list&, unit_t& npc, std::int32_t v) const override {
      calls.push_back("npc " + std::to_string(npc.x) + " " + std::to_string(v));
    }
    void player(player_unit_t&, std::int32_t grid, std::int32_t v) const override {
      calls.push_back("player " + std::to_string(grid) + " " + std::to_string(v));
    }
    void follow(player_unit_t&, std::int32_t grid, move_rate_t, bool t) const override {
      calls.push_back("follow " + std::to_string(grid) + " " + std::to_string(t));
    }
    std::vector<std::string>& calls;
  };
  const handlers_t handlers(calls);
  act::order_list list;
  struct case_t {
    bool with_player, player_touched, with_npcs, follow;
    int result;
    std::vector<std::string> calls;
  };
  const case_t cases[] = {
      {false, false, false, true, 0, {}},
      {false, false, true, true, 0, {"npc 1 10", "npc 2 20"}},  // npcs but no player on the floor
      {true, false, true, false, -1, {"npc 1 10", "npc 2 20"}},
      {true, false, true, true, 0, {"npc 1 10", "npc 2 20", "follow 34 1"}},
      {true, true, true, true, 1, {"npc 1 10", "npc 2 20", "player 34 5"}},
      {true, true, false, false, 1, {"player 34 5"}},
  };
  for (const case_t& k : cases) {
    std::shared_ptr<player_unit_t> p;
    if (k.with_player) {
      unit_make_t m = battle_test::make_of(*battle, data_test::player_id, 0x1);
      m.x = 4;
      m.z = 3;
      p = std::make_shared<player_unit_t>(m);
      battle->insert_unit(p);
    }
    logic::touched_map_t touched_units;
    if (k.with_npcs) touched_units = {{e1, 10}, {e2, 20}};
    if (k.player_touched) touched_units[p] = 5;
    calls.clear();
    bool touched = false;
    EXPECT_EQ(logic::dispatch_touched_units(touched_units, list, touched, k.follow, handlers), k.result);
    // The npcs go in id order; the player or follow handler comes after them.
    if (!k.calls.empty() && k.calls.back().rfind("npc", 0) != 0) {
      ASSERT_FALSE(calls.empty());
      EXPECT_EQ(calls.back(), k.calls.back());
    }
    auto expected = k.calls;
    std::sort(calls.begin(), calls.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(touched, k.with_npcs);
    if (p) battle->units.erase(p->id());
  }
  sorvane::stratum::set_floor_size(0, 0);
}

TEST(NearestUnits, TheFirstKInOrderAndEarlierUnitsWinTies) {
  // Keys are distances from (0, 0) of the units' first cells.
  const std::vector<int> xs{5, 1, 3, 1, 0, 2, 1};
  std::vector<std::shared_ptr<unit_t>> units;
  for (const int x : xs) {
    unit_make_t m;
    m.record = sorvane::data::unit_record_t();
    m.x = x;
    m.z = 0;
    m.seeds = 1;
    units.push_back(std::make_shared<enemy_unit_t>(m));
  }
  const auto originals = units;
  logic::sort_nearest_units(units, {0.0f, 0.0f}, 3);
  EXPECT_EQ(units[0], originals[4]);
  EXPECT_EQ(units[1]->x, 1);
  EXPECT_EQ(units[2]->x, 1);
  // Of the three units at 1, the later one stayed out: a newcomer must be strictly nearer.
  EXPECT_TRUE((units[1] == originals[1] && units[2] == originals[3]) ||
              (units[1] == originals[3] && units[2] == originals[1]));
  auto all = originals;
  logic::sort_nearest_units(all, {0.0f, 0.0f}, 20);  // k beyond the list: a full order
  for (std::size_t i = 0; i + 1 < all.size(); ++i) EXPECT_LE(all[i]->x, all[i + 1]->x);
}

}  // namespace

namespace {

// The default basic attack (0x220000F1) reaches the eight cells around the unit.
constexpr const char* kAroundRange = R"(document {
  "570425585": { "1": [0, [-1,-1, 0,-1, 1,-1, -1,0, 1,0, -1,1, 0,1, 1,1]] }
})";

class OpponentInReach : public UnitWalks {
 protected:
  OpponentInReach() {
    put("btRange", vdlc::compile(kAroundRange));
    sorvane::data::reset_range_table();
    battle_test::put_floor(*battle, {{"#######", "#11111#", "#11111#", "#11111#", "#11111#", "#######"}, {}});
  }
  ~OpponentInReach() override { sorvane::data::reset_range_table(); }
  std::shared_ptr<enemy_unit_t> typed(std::uint32_t type, int x, int z) {
    auto u = unit(x, z);
    u->type = type;
    return u;
  }
};

TEST_F(OpponentInReach, AnotherOpponentInTheAttackReach) {
  const auto user = typed(0x1, 2, 2);
  EXPECT_FALSE(battle->any_opponent_in_reach(*user));  // alone: itself does not count
  typed(0x2, 3, 2);                                    // a friend next to it
  typed(0x100, 5, 4);                                  // an opponent out of reach
  EXPECT_FALSE(battle->any_opponent_in_reach(*user));
  const auto foe = typed(0x100, 3, 3);
  EXPECT_TRUE(battle->any_opponent_in_reach(*user));
  battle->units[foe->id()] = nullptr;  // a dead entry never answers
  EXPECT_FALSE(battle->any_opponent_in_reach(*user));
}

}  // namespace
