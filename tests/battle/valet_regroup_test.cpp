// Regrouping the valets around the player: the range fill across the leader's facing, the line
// formation with its turn penalties, the formation saved in the dungeon run, and the effect that
// moves the valets to the placements and marks the regroup.
#include <gtest/gtest.h>

#include <cmath>

#include "battle/act/action.h"
#include "battle/actions/valet_regroup.h"
#include "battle/logic/placement.h"
#include "battle/logic/range_table.h"
#include "battle/logic/records.h"
#include "battle/unit/enemy_unit.h"
#include "battle/unit/player_unit.h"
#include "core/little_endian.h"
#include "data/state/dungeon.h"
#include "floor_fixture.h"
#include "vdlc/vdl_text.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::logic;
using regroup_cell = sorvane::horizontal_t<int>;

using battle_test::race;
constexpr std::int32_t regroup_two_cells = 0x22000101;  // the two cells diagonally behind a leader
constexpr std::int32_t regroup_no_cells = 0x22000102;   // a group the table lacks

class ValetRegroup : public battle_test::battle_test_t {
 protected:
  ValetRegroup() {
    put("btRange", vdlc::compile(R"(document {
      "570425601": { "1": [0, [-1,1, 1,1]] }
    })"));
    sorvane::data::reset_range_table();
    add_unit(data_test::unit(race, 2));
    sorvane::data::set_int_var(0, data_test::player_id);
    battle_test::put_floor(*battle, {{
                                         "##########",
                                         "#11111111#",
                                         "#11111111#",
                                         "#11111111#",
                                         "#11111111#",
                                         "#11111111#",
                                         "#11111111#",
                                         "#11111111#",
                                         "#11111111#",
                                         "##########",
                                     },
                                     {}});
    hero = std::make_shared<unit::player_unit_t>(battle_test::make_of(*battle, data_test::player_id, 0x1));
    hero->x = 4;
    hero->z = 4;
    hero->dir = 0;
    battle->insert_unit(hero);
  }
  ~ValetRegroup() override { sorvane::data::reset_range_table(); }

  // Valets at party places 0.. on the cells given.
  std::vector<std::shared_ptr<unit::valet_unit_t>> valets(const std::vector<regroup_cell>& cells) {
    return battle_test::add_party_valets(*battle, static_cast<int>(cells.size()),
                                         [&cells](int i, unit::unit_make_t& m) {
                                           m.x = cells[static_cast<std::size_t>(i)].x;
                                           m.z = cells[static_cast<std::size_t>(i)].y;
                                           m.dir = 4;
                                         });
  }
  std::shared_ptr<unit::enemy_unit_t> block(regroup_cell at) {
    auto m = battle_test::make_of(*battle, race, 0x100);
    m.x = at.x;
    m.z = at.y;
    auto enemy = std::make_shared<unit::enemy_unit_t>(m);
    battle->insert_unit(enemy);
    return enemy;
  }
  // A type-55 row with param0 and param1.
  effect_record_t row(std::int32_t param0, std::int32_t param1) {
    make_builtin_record(bytes, 55, false);
    sorvane::write_le<std::int32_t>(bytes.data() + 32, param0);
    sorvane::write_le<std::int32_t>(bytes.data() + 36, param1);
    return effect_record_t(bytes.data());
  }
  static valet_placement_t at(std::int32_t facing, int x, int y) { return {facing, x, y}; }
  static void expect_placement(const valet_placements_t& map, const unit::unit_t& valet, valet_placement_t p) {
    const auto found = map.find(valet.id());
    ASSERT_NE(found, map.end()) << valet.id();
    EXPECT_EQ(found->second.facing, p.facing) << valet.id();
    EXPECT_EQ(found->second.x, p.x) << valet.id();
    EXPECT_EQ(found->second.y, p.y) << valet.id();
  }

  std::shared_ptr<system_t> battle = make();
  std::shared_ptr<unit::player_unit_t> hero;
  effect_row_t bytes{};
};

TEST_F(ValetRegroup, ThreeValetsAndTwoCellsLeaveTheLastInPartyOrderWhereItIs) {
  const auto party = valets({{1, 8}, {2, 8}, {3, 8}});
  act::action_t order;
  target_t user(hero);
  repos_valet_t regroup(order, user, nullptr, row(regroup_two_cells, 0), {});
  target_list targets;
  ASSERT_TRUE(regroup.global_before_compute(targets));
  // Across a north facing the cells run west to east: (3, 5), then (5, 5).
  ASSERT_EQ(regroup.placements.size(), 2u);
  expect_placement(regroup.placements, *party[0], at(0, 3, 5));
  expect_placement(regroup.placements, *party[1], at(0, 5, 5));
  // The routine put everyone back; only the map holds the result.
  for (std::size_t i = 0; i < party.size(); ++i) {
    EXPECT_EQ(party[i]->x, static_cast<int>(i) + 1);
    EXPECT_EQ(party[i]->z, 8);
    EXPECT_EQ(party[i]->dir, 4);
  }
  // The first valet goes; the last one is left alone, and compute still answers true.
  target_t first(party[0]);
  act::subject_t& moved = regroup.subject_of(*party[0]);
  EXPECT_TRUE(regroup.compute(moved, first));
  EXPECT_EQ(party[0]->x, 3);
  EXPECT_EQ(party[0]->z, 5);
  EXPECT_EQ(party[0]->dir, 0);
  EXPECT_EQ(moved.direction, 0);
  EXPECT_EQ(moved.hit, 2);
  EXPECT_EQ(moved.cells_after, party[0]->area());
  target_t last(party[2]);
  act::subject_t& kept = regroup.subject_of(*party[2]);
  EXPECT_TRUE(regroup.compute(kept, last));
  EXPECT_EQ(party[2]->x, 3);
  EXPECT_EQ(party[2]->z, 8);
  EXPECT_EQ(kept.hit, 0);
  EXPECT_EQ(kept.direction, -1);
}

TEST_F(ValetRegroup, ATakenCellSendsTheValetToTheNearestFreeNeighbourAndDeadValetsStay) {
  const auto party = valets({{1, 8}, {2, 8}, {6, 8}});
  party[1]->set_hp(0.0, false);  // fallen: never moved
  block({3, 5});
  valet_placements_t map;
  ASSERT_TRUE(reposition_valets(map, *hero, row(regroup_two_cells, 0)));
  // (3, 5) is taken: of its eight neighbours, tried from straight ahead, the first nearest the leader.
  EXPECT_EQ(map.count(party[1]->id()), 0u);
  ASSERT_EQ(map.size(), 2u);
  expect_placement(map, *party[0], at(0, 3, 4));
  expect_placement(map, *party[2], at(0, 5, 5));
}

TEST_F(ValetRegroup, ARangeWithoutCellsAnswersFalseAndMovesNobody) {
  const auto party = valets({{1, 8}});
  for (const std::int32_t group : {regroup_no_cells}) {
    act::action_t order;
    target_t user(hero);
    repos_valet_t regroup(order, user, nullptr, row(group, 0), {});
    target_list targets;
    EXPECT_FALSE(regroup.global_before_compute(targets)) << group;
    EXPECT_TRUE(regroup.placements.empty());
    EXPECT_EQ(party[0]->x, 1);
    EXPECT_FALSE(sorvane::data::dungeon().get().valet_set);
    EXPECT_TRUE(sorvane::data::dungeon().get().valet_map.empty()) << "nothing recorded before the cells";
  }
}

TEST_F(ValetRegroup, TheLineTurnPenaltiesAreComputedNotTyped) {
  const auto& penalty = line_turn_penalties();
  const double expected[] = {0.0, 0.25625, 0.25625, 1.025, 1.025, 2.30625, 2.30625, 4.1};
  for (std::size_t i = 0; i < 8; ++i) EXPECT_NEAR(penalty[i], expected[i], 1e-12) << i;
  const double q = 0.25 * std::sqrt(4.1);
  EXPECT_EQ(penalty[1], q * q);
  EXPECT_EQ(penalty[1], penalty[2]);
}

TEST_F(ValetRegroup, TheLineGoesStraightUnlessASideCellIsCloserByMoreThanThePenalty) {
  struct case_t {
    bool blocked_ahead;
    regroup_cell first;
    regroup_cell second;
  };
  // The leader stands at (4, 4) facing north; the line runs along its sight.
  const case_t cases[] = {
      {false, {4, 3}, {4, 2}},
      // (4, 3) taken: the two diagonal cells tie at penalty 0.25625 + 1; the earlier rank (north-west) wins, and
      // the next valet steps back onto the line (penalty 0.25625 + 0 beats straight on at 0 + 1).
      {true, {3, 3}, {4, 2}},
  };
  for (const case_t& c : cases) {
    battle->units.clear();
    battle->party.clear();
    battle->insert_unit(hero);
    if (c.blocked_ahead) block({4, 3});
    const auto party = valets({{1, 8}, {2, 8}});
    valet_placements_t map;
    ASSERT_TRUE(reposition_valets(map, *hero, row(regroup_two_cells, 1)));
    expect_placement(map, *party[0], at(0, c.first.x, c.first.y));
    expect_placement(map, *party[1], at(0, c.second.x, c.second.y));
  }
}

TEST_F(ValetRegroup, TheSavedFormationRestoresCellsAndFacings) {
  const auto party = valets({{1, 8}, {2, 8}});
  hero->dir = 2;
  auto& saved = sorvane::data::dungeon().get_mutable().valet_map;
  saved[party[0]->valet_id] = {static_cast<std::uint32_t>(sorvane::stratum::to_grid_no({6, 6})), 5};
  saved[party[1]->valet_id] = {static_cast<std::uint32_t>(sorvane::stratum::to_grid_no({2, 2})), 3};
  block({2, 2});
  valet_placements_t map;
  ASSERT_TRUE(reposition_valets(map, *hero, row(saved_formation_id, 0)));
  expect_placement(map, *party[0], at(5, 6, 6));
  // (2, 2) is taken: the first free cell of the search order for the saved facing 3.
  const regroup_cell offset = placement_offset(1, 3);
  expect_placement(map, *party[1], at(3, 2 + offset.x, 2 + offset.y));
}

TEST_F(ValetRegroup, ANormalRegroupRecordsThePartyOnceAndTheAfterStepMarksTheRegroup) {
  const auto party = valets({{1, 8}, {2, 8}});
  const auto foe = block({8, 1});
  battle->turn = 17;
  act::action_t order;
  target_t user(hero);
  repos_valet_t regroup(order, user, nullptr, row(regroup_two_cells, 0), {});
  target_list targets;
  ASSERT_TRUE(regroup.global_before_compute(targets));
  const auto& run = sorvane::data::dungeon().get();
  ASSERT_EQ(run.valet_map.size(), 2u);
  EXPECT_EQ(run.valet_map.at(party[0]->valet_id).cell,
            static_cast<std::uint32_t>(sorvane::stratum::to_grid_no({1, 8})));
  EXPECT_EQ(run.valet_map.at(party[0]->valet_id).value, 4);
  regroup.global_after_compute(targets, 2);
  EXPECT_TRUE(sorvane::data::dungeon().get().valet_set);
  // Every party unit starts its walked cells afresh, the player too; an enemy does not.
  for (const auto& valet : party) EXPECT_EQ(log_of(*valet).history_reset_turn, 17);
  EXPECT_EQ(log_of(*hero).history_reset_turn, 17);
  EXPECT_EQ(log_of(*foe).history_reset_turn, -1);
  // Once the regroup is marked the party is not recorded again.
  party[0]->x = 7;
  ASSERT_TRUE(regroup.global_before_compute(targets));
  EXPECT_EQ(sorvane::data::dungeon().get().valet_map.at(party[0]->valet_id).cell,
            static_cast<std::uint32_t>(sorvane::stratum::to_grid_no({1, 8})));
}

TEST_F(ValetRegroup, WithoutAPlayerTheBeforeStepAnswersFalse) {
  battle->units.erase(hero->id());
  battle->player_cache.reset();
  valets({{1, 8}});
  act::action_t order;
  target_t user(hero);
  repos_valet_t regroup(order, user, nullptr, row(regroup_two_cells, 0), {});
  target_list targets;
  EXPECT_FALSE(regroup.global_before_compute(targets));
}

}  // namespace
