// The valet's turn: when it counts as next to its leader (a diagonal in a corridor does not), the
// slack of the cluster step in the two halves of a double-speed turn, the safest step with and
// without a way out, and the order serials a valet takes up when it acts.
#include <gtest/gtest.h>

#include <cfloat>

#include "ai_fixture.h"
#include "battle/ai/valet_ai.h"
#include "battle/logic/range_table.h"
#include "data/state/dungeon.h"
#include "vdlc/vdl_text.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::logic;
using cell = sorvane::horizontal_t<int>;

class ValetAi : public battle_test::ai_test_t {
 protected:
  ValetAi() { sorvane::data::delete_dung2(); }
  ~ValetAi() override { sorvane::data::delete_dung2(); }

  // The valet's view of its leader after the first steps of a turn that neither acts nor moves.
  bool near_leader(unit::unit_t& valet, const std::shared_ptr<unit::unit_t>& player) {
    ai_request_t request{orders, context, valet, 0, player, 1, false, false};
    request.chooser = &chooser;
    valet_turn_t turn(request);
    turn.run();
    return turn.near();
  }
};

TEST_F(ValetAi, DiagonalInACorridorIsNotNextToTheLeader) {
  floor({"##########",  //
         "#...#1111#",  //
         "###.#1111#",  //
         "###.#1111#",  //
         "##########"});
  struct case_t {
    cell valet, player;
    bool near;
  };
  const case_t cases[] = {
      {{2, 1}, {3, 2}, false},  // corridor, diagonal
      {{2, 1}, {3, 1}, true},   // corridor, side by side
      {{3, 2}, {3, 3}, true},   // corridor, one above the other
      {{5, 1}, {6, 2}, true},   // room, diagonal
      {{5, 1}, {7, 1}, false},  // room, two cells apart
  };
  for (const case_t& c : cases) {
    const auto player = put_player(c.player);
    const auto valets = put_valets({c.valet});
    EXPECT_EQ(near_leader(*valets[0], player), c.near) << c.valet.x << "," << c.valet.y;
    EXPECT_TRUE(orders.empty());
    battle->units.erase(valets[0]->id());
    battle->units.erase(player->id());
    battle->party.clear();
    battle->player_cache.reset();
  }
}

// A valet standing on the player's cell steps off it. In the first half of a turn (slack 2) it may
// take the cell of the valet behind it, which has not moved yet; in the second half (slack 3) only a
// free cell will do.
TEST_F(ValetAi, ClusterStepSlackByMode) {
  floor({"######",  //
         "#1111#",  //
         "######"});
  struct case_t {
    int mode;
    int x;
  };
  for (const case_t c : {case_t{0, 3}, case_t{2, 1}}) {
    const auto player = put_player({2, 1});
    const auto valets = put_valets({{2, 1}, {3, 1}});
    orders.clear();
    EXPECT_EQ(turn(*valets[0], player, c.mode, 2), -1) << "mode " << c.mode;
    EXPECT_EQ(valets[0]->x, c.x) << "mode " << c.mode;
    EXPECT_EQ(orders.size(), 1u);
    for (const auto& v : valets) battle->units.erase(v->id());
    battle->units.erase(player->id());
    battle->party.clear();
    battle->player_cache.reset();
  }
}

// The safest candidate is the one farthest from the nearest living enemy; with only the stay
// candidate the valet never moves.
TEST_F(ValetAi, StepToSafest) {
  floor({"#######",  //
         "#11111#",  //
         "#11111#",  //
         "#11111#",  //
         "#######"});
  const auto player = put_player({1, 2});
  const auto valets = put_valets({{2, 2}});
  put_enemy({4, 2});
  const auto dead = put_enemy({1, 1});
  dead->set_hp(0.0, false);
  ai_request_t request{orders, context, *valets[0], 0, player, 2, true, true};
  valet_turn_t turn(request);
  for (std::uint64_t seed = 1; seed <= 8; ++seed) {
    ai_of(*valets[0]).streams[0] = stream64_t{seed};
    EXPECT_FALSE(turn.step_to_safest({{-1, FLT_MAX, 2.0f, 2.0f}}));
    EXPECT_FALSE(turn.step_to_safest({}));
  }
  EXPECT_TRUE(orders.empty());
  EXPECT_EQ(valets[0]->x, 2);
  // Away from the living enemy (the fallen one does not count): west, not staying or going east.
  EXPECT_TRUE(turn.step_to_safest({{-1, FLT_MAX, 2.0f, 2.0f}, {2, FLT_MAX, 3.0f, 2.0f}, {6, FLT_MAX, 1.0f, 1.0f}}));
  EXPECT_EQ(valets[0]->x, 1);
  EXPECT_EQ(orders.size(), 1u);
}

// Beside its leader, a valet with no enemy in reach steps to a cell next to the leader from which one
// is; a valet that already reaches an enemy where it stands stays.
TEST_F(ValetAi, AttackPositionOnlyWithoutAnEnemyInReach) {
  put("btRange", vdlc::compile(R"(document { "570425585": { "1": [0, [0,-1], [1,-1]] } })"));
  sorvane::data::reset_range_table();
  floor({"#######",  //
         "#11111#",  //
         "#11111#",  //
         "#11111#",  //
         "#######"});
  struct case_t {
    cell enemy;
    cell valet_after;
  };
  const case_t cases[] = {
      {{3, 1}, {2, 1}},  // the only cell next to the player that reaches the enemy
      {{5, 3}, {1, 2}},  // too far from every cell next to the player: nothing to step for
      {{1, 1}, {1, 2}},  // already in reach: no attack position is looked for
  };
  for (const case_t& c : cases) {
    const auto player = put_player({2, 2});
    const auto valets = put_valets({{1, 2}});
    const auto enemy = put_enemy(c.enemy);
    turn(*valets[0], player, 0, 2);
    EXPECT_EQ(valets[0]->x, c.valet_after.x) << c.enemy.x << "," << c.enemy.y;
    EXPECT_EQ(valets[0]->z, c.valet_after.y) << c.enemy.x << "," << c.enemy.y;
    for (const auto& u : {std::shared_ptr<unit::unit_t>(player), std::shared_ptr<unit::unit_t>(valets[0]),
                          std::shared_ptr<unit::unit_t>(enemy)})
      battle->units.erase(u->id());
    battle->party.clear();
    battle->player_cache.reset();
  }
  sorvane::data::reset_range_table();
}

// A valet away from the player with the party's order pending acts from the order position: a warp
// is in progress, facing the way the order was given. Beside the player without an order it acts
// with a plain placement.
TEST_F(ValetAi, APendingOrderPutsTheValetsActionOnTheOrderPosition) {
  floor({"#######",  //
         "#11111#",  //
         "#######"});
  const struct {
    int valet_x;
    bool order;
    std::int32_t warp_facing;
  } cases[] = {{5, true, 6}, {3, false, -1}};
  for (const auto& c : cases) {
    sorvane::data::delete_dung2();
    if (c.order)
      sorvane::data::dung2().record_action(static_cast<std::uint32_t>(sorvane::stratum::to_grid_no({2, 1})), 6);
    const auto player = put_player({2, 1});
    const auto valets = put_valets({{c.valet_x, 1}});
    attempts.clear();
    turn(*valets[0], player, 0, 1);
    ASSERT_EQ(attempts.size(), 1u) << c.valet_x;
    EXPECT_EQ(attempts[0].warp_facing, c.warp_facing) << c.valet_x;
    battle->units.clear();
    battle->party.clear();
    battle->player_cache.reset();
  }
}

// A valet beside the player acts on the party's order and takes its serials up; the same order does
// not count as new again.
TEST_F(ValetAi, ActingTakesTheOrderSerials) {
  floor({"#######",  //
         "#11111#",  //
         "#######"});
  const auto player = put_player({2, 1});
  const auto valets = put_valets({{3, 1}});
  sorvane::data::dung2_t& run = sorvane::data::dung2();
  run.record_action(static_cast<std::uint32_t>(sorvane::stratum::to_grid_no({2, 1})), 2);
  run.step_counter = 9;
  chooser_result = 1;
  EXPECT_EQ(turn(*valets[0], player, 0, 2), 1);
  EXPECT_EQ(ai_of(*valets[0]).seen_order_a, run.last_action.count);
  EXPECT_EQ(ai_of(*valets[0]).seen_order_b, 9);
  ASSERT_EQ(attempts.size(), 1u);
  EXPECT_FALSE(attempts[0].keep_facing);

  // With the order taken up it tries once more, without a bound placement, and waits when nothing
  // comes of it.
  chooser_result = 0;
  attempts.clear();
  EXPECT_EQ(turn(*valets[0], player, 0, 2), 0);
  ASSERT_EQ(attempts.size(), 1u);
  EXPECT_EQ(attempts[0].warp_facing, -1);
  EXPECT_TRUE(orders.empty());
}

}  // namespace
