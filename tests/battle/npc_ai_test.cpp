// The enemy's turn on a floor of two rooms joined by a corridor, with a dead-end pocket where nothing
// can move: passive 52 against the early and the late action, the alert after sight is lost, and the
// wander counts drawn on stream 0.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ai_fixture.h"
#include "battle/ai/enemy_ai.h"
#include "battle/logic/range_table.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::logic;
using cell = sorvane::horizontal_t<int>;

constexpr std::int32_t circling_foe = 0x01000301;  // byte 72 bit 0x1: a wander count of 1

class NpcAi : public battle_test::ai_test_t {
 protected:
  NpcAi() {
    add_unit(data_test::unit(circling_foe, 2).set<float>(44, 30.0f).set<std::uint8_t>(72, 0x1));
    floor({"################",  //
           "#11111####22222#",  //
           "#11111####22222#",  //
           "#11111....22222#",  //
           "#11111####22222#",  //
           "#11111####22222#",  //
           "################",  //
           "#.##############",  //
           "################"},
          {{{5, 3}}, {{10, 3}}});
  }
  // Passive 52 with the value on the foe's record.
  void passive52(std::int32_t value) {
    put_passives({data_test::passive(battle_test::ai_foe, 1, 52).set<std::int32_t>(16, value)});
  }
};

// An entry of value 0 keeps the enemy from the early action; with a budget above 1 it acts late, with
// a budget of 1 not at all. Any other entry (the enemy carrying nothing) leaves it aggressive: it
// tries early and only early. The enemy stands in a pocket where no step is possible.
TEST_F(NpcAi, Passive52AgainstEarlyAndLateActions) {
  struct case_t {
    std::int32_t value;
    int budget;
    std::vector<std::int32_t> alerts;  // the alert at each attempt: 1 before the move step, 0 after
  };
  const case_t cases[] = {
      {0, 1, {}},
      {0, 2, {0}},
      {4, 1, {1}},
      {4, 2, {1}},
  };
  const auto player = put_player({13, 3});
  for (const case_t& c : cases) {
    passive52(c.value);
    const auto enemy = put_enemy({1, 7});
    ai_of(*enemy).alert = 1;
    attempts.clear();
    orders.clear();
    EXPECT_EQ(turn(*enemy, player, 0, c.budget), 0) << c.value << " budget " << c.budget;
    std::vector<std::int32_t> alerts;
    for (const attempt_t& a : attempts) alerts.push_back(a.alert);
    EXPECT_EQ(alerts, c.alerts) << c.value << " budget " << c.budget;
    EXPECT_TRUE(orders.empty());
    EXPECT_EQ(enemy->x, 1);
    battle->units.erase(enemy->id());
  }
  // What the chooser performs is the turn's result.
  passive52(0);
  const auto enemy = put_enemy({1, 7});
  chooser_result = 7;
  EXPECT_EQ(turn(*enemy, player, 0, 2), 7);
}

// Seen at the start of its move: 2; one turn without sight leaves 1, the next 0.
TEST_F(NpcAi, AlertAfterSightIsLost) {
  const auto player = put_player({4, 4});
  const auto enemy = put_enemy({2, 2});
  turn(*enemy, player, 0, 2);
  EXPECT_EQ(ai_of(*enemy).alert, 2);
  player->x = 13;
  player->z = 5;
  turn(*enemy, player, 0, 2);
  EXPECT_EQ(ai_of(*enemy).alert, 1);
  turn(*enemy, player, 0, 2);
  EXPECT_EQ(ai_of(*enemy).alert, 0);
  turn(*enemy, player, 0, 2);
  EXPECT_EQ(ai_of(*enemy).alert, 0);
}

// Seeing its target in its own room sets the chase to 15, and the step the enemy then takes sets it
// to 15 again; in a corridor the sight sets 1, the chase spends it, and the step taken while the
// target stays in sight sets the step's 2.
TEST_F(NpcAi, ChaseCounterInARoomAndInACorridor) {
  struct case_t {
    cell enemy, player;
    std::int32_t chase;
  };
  const case_t cases[] = {
      {{2, 2}, {4, 4}, 15},
      {{7, 3}, {8, 3}, 2},
  };
  for (const case_t& c : cases) {
    const auto player = put_player(c.player);
    const auto enemy = put_enemy(c.enemy);
    EXPECT_EQ(turn(*enemy, player, 0, 2), -1);
    EXPECT_EQ(ai_of(*enemy).chase, c.chase) << c.enemy.x << "," << c.enemy.y;
    EXPECT_EQ(ai_of(*enemy).alert, 2);
    battle->units.erase(enemy->id());
    battle->units.erase(player->id());
    battle->player_cache.reset();
  }
}

// A new count lies in [10, 30] with either sign (it has moved one toward 0 when the turn ends); a
// record with flag 0x1 in byte 72 counts 1, which the same turn spends.
TEST_F(NpcAi, WanderCounts) {
  const auto player = put_player({13, 3});
  const auto enemy = put_enemy({3, 3});
  const auto circling = put_enemy({3, 1}, circling_foe);
  bool negative = false;
  bool positive = false;
  int lowest = 100;
  int highest = 0;
  for (std::uint64_t seed = 1; seed <= 60; ++seed) {
    enemy->ai_record.reset();
    enemy->x = 3;
    enemy->z = 3;
    ai_of(*enemy).streams[0] = stream64_t{seed * 0x9E3779B97F4A7C15ull};
    turn(*enemy, player, 0, 2);
    const std::int32_t wander = ai_of(*enemy).wander;
    ASSERT_NE(wander, 0) << seed;
    const int count = std::abs(wander) + 1;
    EXPECT_GE(count, 10) << seed;
    EXPECT_LE(count, 30) << seed;
    lowest = std::min(lowest, count);
    highest = std::max(highest, count);
    (wander < 0 ? negative : positive) = true;
  }
  EXPECT_TRUE(negative && positive);
  EXPECT_LT(lowest, 14);
  EXPECT_GT(highest, 26);

  turn(*circling, player, 0, 2);
  EXPECT_EQ(ai_of(*circling).wander, 0);
  EXPECT_EQ(ai_of(*circling).goal_cell, -1);
}

// A party member that can strike the enemy from where it stands takes the enemy's nerve only when
// its basic attack is the plain attack: the valet whose override names a plain-attack skill does,
// the valet without an override (its basic attack is 0x220000F1) does not. Both reach every cell
// around them.
TEST_F(NpcAi, AMemberTakesTheNerveOnlyWithThePlainAttack) {
  constexpr std::int32_t plain_skill = 0x22000150;
  put("btRange", vdlc::compile(R"(document {
    "570425345": { "1": [0, [0,-1, 1,-1, 1,0, 1,1, 0,1, -1,1, -1,0, -1,-1]] }
    "570425585": { "1": [0, [0,-1, 1,-1, 1,0, 1,1, 0,1, -1,1, -1,0, -1,-1]] }
  })"));
  sorvane::data::reset_range_table();
  put_passives({data_test::passive(data_test::valet_a, 1, 94).set<std::int32_t>(16, plain_skill)});
  put_table("btSkill", 84, {data_test::record_t(84, plain_skill).set<std::int32_t>(12, 0x22000001)});
  sorvane::data::reset_record_tables();
  const auto player = put_player({4, 4});
  const auto enemy = put_enemy({2, 2});
  const auto valets = put_valets({{3, 2}, {2, 3}});
  const struct {
    std::size_t valet;
    bool aggressive;
  } cases[] = {{0, false}, {1, true}};
  for (const auto& c : cases) {
    const ai_request_t request{orders, context, *enemy, 0, player, 2, true, true};
    enemy_turn_t enemy_turn(request);
    enemy_turn.note_member(*valets[c.valet]);
    EXPECT_EQ(enemy_turn.aggressive(), c.aggressive) << c.valet;
  }
  sorvane::data::reset_range_table();
}

}  // namespace
