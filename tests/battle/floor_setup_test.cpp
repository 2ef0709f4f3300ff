// A floor set up from end to end on a generated grid: the party placed at an unset cell with its
// valets in a chain, random enemies spawned on distinct room cells away from the party, and the
// same seed words giving the same cells and the same recorded actor orders. Also the random spawn
// batch's decision and its shared candidate list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "battle/system/floor_entry.h"
#include "battle/system/party_queries.h"
#include "battle/system/race_distributer.h"
#include "battle/system/random_spawn.h"
#include "battle/system/unit_spawn.h"
#include "battle/unit/enemy_unit.h"
#include "battle/unit/player_unit.h"
#include "battle/unit/valet_unit.h"
#include "battle_fixture.h"
#include "data/record_tables.h"
#include "data/state/containers.h"
#include "data/state/dungeon.h"
#include "data/state/game_variables.h"
#include "floor_fixture.h"
#include "stratum/implement.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::unit;
using cell = sorvane::horizontal_t<int>;
using sorvane::unset_int;

using battle_test::race_a;
using battle_test::race_b;
using battle_test::race_c;
constexpr std::int32_t floor_id = 0x24000001;

using battle_test::floor_row;

// What one run leaves behind, kept by value so that two runs can be compared after their battles
// are gone.
struct outcome_t {
  cell player;
  std::vector<cell> valets;
  std::vector<cell> enemies;
  std::vector<std::string> calls;
};

class FloorSetup : public battle_test::battle_test_t {
 protected:
  FloorSetup() {
    add_unit(data_test::unit(race_a, 1));
    add_unit(data_test::unit(race_b, 1));
    add_unit(data_test::unit(race_c, 1));
    // The two rows are read column by column: the header row names the races and the floor's row
    // gives their weights, here 2, 1 and 5 for races a, b and c. The columns must keep the same
    // order in both rows.
    put_table("btFloor", 168,
              {floor_row(race_header_id,
                         {static_cast<float>(race_a), static_cast<float>(race_b), static_cast<float>(race_c)}),
               floor_row(floor_id, {2.0f, 1.0f, 5.0f})});
    // Must follow put_table, so that the record lookups see the new btFloor rows.
    sorvane::data::reset_record_tables();
    for (const std::int32_t v : {data_test::valet_a, data_test::valet_b}) {
      sorvane::data::valets_mutable()[v].id = v;
      sorvane::data::active_valets().get_mutable().insert(v);
    }
    sorvane::data::set_int_var(6, 1);
    sorvane::data::set_int_var(7, floor_id);
    sorvane::data::set_int_var(18, 3);
  }

  // Builds a new battle and takes it through the order a floor needs: first the grid, then the
  // party, then the enemies, which have to keep clear of the party's cells. The room checks sit in
  // here, so they hold for both runs of the test.
  outcome_t run() {
    maker.calls->clear();
    // The seed words are written again before the battle is made, since a run may change them.
    // This is what lets a second run repeat the first.
    for (int v = 8; v <= 11; ++v) sorvane::data::set_int_var(v, 0x1234567 * v);
    std::shared_ptr<system_t> battle = make();
    outcome_t out;
    EXPECT_TRUE(load_stratum(*battle, false));
    const party_placed_t party = place_party(*battle, data_test::player_id, {unset_int, unset_int}, -1);
    EXPECT_TRUE(party.made);
    EXPECT_EQ(party.valet_nodes.size(), 2u);
    const auto pc = player(*battle);
    out.player = {pc->x, pc->z};
    // The party is walked in its own order, so valets[0] is the one next to the player and
    // valets[1] the one chained behind it.
    for (const auto& [order, valet] : battle->party) {
      const auto v = valet.lock();
      out.valets.push_back({v->x, v->z});
    }
    for (const auto& e : spawn_random_enemies(*battle, {unset_int, unset_int}, 4, 3, true, 0.0))
      out.enemies.push_back({e->x, e->z});
    out.calls = *maker.calls;
    const auto* grid = battle->grid().implementation();
    for (const cell c : out.enemies) EXPECT_GE(cell_record_at(battle->grid(), c), 0) << "enemies stand in rooms";
    EXPECT_GE(cell_record_at(battle->grid(), out.player), 0) << "the player stands in a room";
    EXPECT_GT(grid->room_count, 0);
    return out;
  }
};

// Counts a diagonal step as one: (7, 3) is at distance 1 from (6, 2). A distance of 1 thus means
// any of the eight neighbours, and 0 the same cell.
int chebyshev(cell a, cell b) { return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y)); }

TEST_F(FloorSetup, PartyInARoomWithAChainedValetsAndThreeEnemiesApart) {
  const outcome_t first = run();
  ASSERT_EQ(first.valets.size(), 2u);
  EXPECT_EQ(chebyshev(first.valets[0], first.player), 1);
  EXPECT_EQ(chebyshev(first.valets[1], first.valets[0]), 1);
  ASSERT_EQ(first.enemies.size(), 3u);
  std::set<std::pair<int, int>> cells;
  for (const cell c : first.enemies) cells.insert({c.x, c.y});
  EXPECT_EQ(cells.size(), 3u) << "distinct cells";
  // Adds the player and two valets to the three enemy cells. The set drops duplicates, so a size
  // of 6 proves that nobody shares a cell.
  cells.insert({first.player.x, first.player.y});
  for (const cell c : first.valets) cells.insert({c.x, c.y});
  EXPECT_EQ(cells.size(), 6u) << "no enemy on a party cell";

  // Even the recorded calls must match, so a change in the order of the actor orders fails here
  // although all the cells are the same.
  const outcome_t second = run();
  EXPECT_EQ(second.player, first.player);
  EXPECT_EQ(second.valets, first.valets);
  EXPECT_EQ(second.enemies, first.enemies);
  EXPECT_EQ(second.calls, first.calls);
}

class RandomBatch : public battle_test::battle_test_t {
 protected:
  RandomBatch() {
    add_unit(data_test::unit(race_a, 1));
    put_table("btFloor", 168, {floor_row(race_header_id, {static_cast<float>(race_a)}), floor_row(floor_id, {4.0f})});
    sorvane::data::reset_record_tables();
    // Three closed rooms of 12, 16 and 12 cells, with no corridors or exits. The room count
    // matters, as the spawn cap is worked out from it.
    battle_test::put_floor(*battle, {{"##############", "#111#2222#333#", "#111#2222#333#", "#111#2222#333#",
                                      "#111#2222#333#", "##############"},
                                     {}});
    // The floor's record is set by hand because this floor is drawn and not loaded. The race
    // weights come from it.
    battle->floor->record = sorvane::data::find_floor_record(floor_id);
  }
  std::shared_ptr<system_t> battle = make();
};

// The floor starts empty and the cap is 3, so the first batch is allowed and places all 5. The
// next batch finds 5 units against a cap of 3 and places none. The forced batch skips the decision
// and brings the floor to 7.
TEST_F(RandomBatch, TheCapDecidesOnceForTheWholeBatchUnlessForced) {
  // btConfig 74 absent: a cap of 1.0 x 3 rooms.
  EXPECT_EQ(spawn_random_enemies(*battle, {unset_int, unset_int}, 4, 5, false, 0.0).size(), 5u)
      << "one decision (yes) for the batch: it runs past the cap";
  EXPECT_TRUE(spawn_random_enemies(*battle, {unset_int, unset_int}, 4, 2, false, 0.0).empty()) << "over the cap";
  const auto forced = spawn_random_enemies(*battle, {unset_int, unset_int}, 4, 2, true, 1.0);
  ASSERT_EQ(forced.size(), 2u);
  for (const auto& e : forced) EXPECT_EQ(e->type, 0xC00u) << "a rate of 1 makes every enemy special";
  std::set<std::pair<int, int>> cells;
  for (const auto& [id, u] : battle->units) cells.insert({u->x, u->z});
  EXPECT_EQ(cells.size(), battle->units.size()) << "no two spawns share a cell";
}

TEST_F(RandomBatch, ANearPointFacesTheNewEnemyTowardsIt) {
  // The decision is made beforehand and handed over by pointer, so it has to outlive both spawns
  // that share the request.
  spawn_decision_t decision{0, true};
  enemy_request_t request;
  request.point = {6, 2};
  request.decision = &decision;
  const auto e = spawn_random_enemy(*battle, request);
  ASSERT_TRUE(e);
  EXPECT_EQ(chebyshev({e->x, e->z}, {6, 2}), 0) << "the point itself is free";
  // The same request again, but the first enemy now stands on (6, 2). The spawn falls back to a
  // neighbouring cell and faces the point: from (7, 2), for example, the vector is (-1, 0).
  const auto near = spawn_random_enemy(*battle, request);
  ASSERT_TRUE(near);
  EXPECT_EQ(chebyshev({near->x, near->z}, {6, 2}), 1);
  EXPECT_EQ(near->dir,
            sorvane::stratum::dir_from_vector({static_cast<float>(6 - near->x), static_cast<float>(2 - near->z)}));
}

TEST_F(RandomBatch, ASpawnThatFindsNoCellDrawsNoSpecialFlag) {
  // A floor of nothing but rock has no cell to offer. The check on the race entries below makes
  // sure that the spawn fails for want of a cell and not for want of a race.
  battle_test::put_floor(*battle, {{"###", "###"}, {}});
  battle->floor->record = sorvane::data::find_floor_record(floor_id);
  ASSERT_FALSE(race_distributer(*battle).entries.empty());
  // A rate of 0.5 would need a random draw, so an unchanged stream 1 shows that the flag is not
  // rolled until a cell has been found.
  const std::uint32_t before = sorvane::data::dungeon().get_mutable().stream(1);
  EXPECT_TRUE(spawn_random_enemies(*battle, {unset_int, unset_int}, 4, 2, true, 0.5).empty());
  EXPECT_EQ(sorvane::data::dungeon().get_mutable().stream(1), before);
}

TEST_F(RandomBatch, AFloorWithoutWeightsSpawnsNothing) {
  // The header still names a race but the floor's row has no weights, so the distributer ends up
  // with no entries. The spawn is forced, which rules out the cap as the reason for the empty
  // result.
  put_table("btFloor", 168, {floor_row(race_header_id, {static_cast<float>(race_a)}), floor_row(floor_id, {})});
  sorvane::data::reset_record_tables();
  // The record is looked up again after the tables are reset, so that the battle uses the new row
  // and not the one from the fixture.
  battle->floor->record = sorvane::data::find_floor_record(floor_id);
  EXPECT_TRUE(spawn_random_enemies(*battle, {unset_int, unset_int}, 4, 3, true, 0.0).empty());
  EXPECT_TRUE(race_distributer(*battle).entries.empty());
}

}  // namespace
