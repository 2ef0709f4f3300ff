// The battle scene node's turn loop on the recording interface: the player's turn start runs before
// each command is read (the floor's clock advances), the valets' upkeep runs in every turn, the miasma
// warning and overlay come when the floor's clock reaches a level, newly sighted enemies pop the "!"
// over a player in a corridor, and the units' condition icons are refreshed once a turn.
#include <gtest/gtest.h>

#include <limits>

#include "battle/unit/party_resources.h"
#include "data/bt_config.h"
#include "scene_fixture.h"
#include "vdlc/vdl_text.h"
#include "vlib/vdl_writer.h"

namespace {

using sorvane::battle::command_still;

class SceneTurnLoop : public battle_test::scene_test_t {
 protected:
  SceneTurnLoop() {
    // Room 1 on the left, a corridor column, room 2 on the right.
    floor({"#########", "#111.222#", "#111.222#", "#########"});
    sorvane::battle::bt_text_reset();
    put("btText", vdlc::compile(R"(document { "2": { "232": "A faint miasma." } })"));
    sorvane::battle::set_player_tp(1);
  }
  ~SceneTurnLoop() override {
    sorvane::battle::bt_text_reset();
    sorvane::battle::bt_config_t::instance().reset();
  }

  // One level of miasma at the threshold.
  void miasma_at(int threshold) {
    vdl::writer_t config(vdl::writer_t::root_t::array);
    for (int i = 0; i < 49; ++i) config.put_int(0);
    for (const int value : {1, threshold}) config.put_int(value);
    put("btConfig", config.close());
    sorvane::battle::bt_config_t::instance().reset();
  }
  void frame(double step = 0.0) {
    input.fresh = 1;
    input.step = step;
    node->input(input);
  }
  // Sub-steps until the player may act (the step machine has run out after the last command).
  bool until_ready() {
    for (int i = 0; i < 20 && !node->ready; ++i) frame();
    return node->ready;
  }
  void stay() { ASSERT_TRUE(node->run_command(input, {command_still, -1})); }
  std::vector<std::string> miasma_calls() const {
    std::vector<std::string> out;
    for (const std::string& call : *maker.calls)
      if (call == "log A faint miasma." || call == "show_miasma") out.push_back(call);
    return out;
  }
};

TEST_F(SceneTurnLoop, ThePlayersTurnStartRunsBeforeEachCommandIsReadAndTheValetsUpkeepInEveryTurn) {
  put_player({1, 1});
  const auto valet = put_valets({{2, 1}}).front();
  make_node();
  ASSERT_TRUE(until_ready());
  // The battle's first turn starts before the first command: the floor's clock is at 1.
  EXPECT_EQ(battle->danger, 1);
  std::int32_t general = valet->general;
  for (int turn = 1; turn <= 3; ++turn) {
    stay();
    EXPECT_EQ(battle->danger, turn) << turn << ": the next turn has not started yet";
    ASSERT_TRUE(until_ready()) << turn;
    EXPECT_EQ(battle->danger, turn + 1) << turn;
    // The valet's first upkeep in the battle regenerates nothing; every later one does.
    if (turn > 1) {
      EXPECT_NE(valet->general, general) << turn << ": the valet's upkeep ran";
    }
    general = valet->general;
  }
}

TEST_F(SceneTurnLoop, TheMiasmaWarningAndOverlayComeOnceWhenTheFloorsClockReachesTheLevel) {
  miasma_at(3);
  put_player({1, 1});
  make_node();
  ASSERT_TRUE(until_ready());
  stay();
  ASSERT_TRUE(until_ready());
  EXPECT_TRUE(miasma_calls().empty()) << "the clock is at 2";
  stay();
  ASSERT_TRUE(until_ready());
  EXPECT_EQ(miasma_calls(), (std::vector<std::string>{"log A faint miasma.", "show_miasma"}));
  EXPECT_EQ(battle->danger_shown, battle->danger);
  stay();
  ASSERT_TRUE(until_ready());
  EXPECT_EQ(miasma_calls().size(), 2u) << "shown once";
  EXPECT_TRUE(battle->danger_flag);
}

TEST_F(SceneTurnLoop, NewlySightedEnemiesPopTheExclamationOverAPlayerInACorridorOnceTheirViewWasShown) {
  struct case_t {
    const char* what;
    sorvane::horizontal_t<int> player;
    bool token_held;
    bool found;
    bool pops;
    bool emptied;
  };
  const case_t cases[] = {
      {"in the corridor", {4, 1}, false, true, true, true},
      {"in a room", {2, 1}, false, true, false, true},
      {"while the view still shows", {4, 1}, true, true, false, false},
      {"nobody new", {4, 1}, false, false, false, false},
  };
  const auto pc = put_player({1, 1});
  const auto foe = put_enemy({6, 1});
  const auto token = std::make_shared<int>(0);
  for (const case_t& c : cases) {
    SCOPED_TRACE(c.what);
    battle->suicides().clear();
    maker.calls->clear();
    pc->x = c.player.x;
    pc->z = c.player.y;
    battle->seen = {};
    if (c.found) battle->seen.found = {foe->id()};
    battle->seen.lost = {999};
    if (c.token_held) battle->seen.token = token;
    make_node();
    frame();
    const std::string pop = "pop_exclamation " + std::to_string(c.player.x) + "," + std::to_string(c.player.y);
    EXPECT_EQ(count_calls(pop), c.pops ? 1u : 0u);
    EXPECT_EQ(battle->seen.found.empty(), c.emptied || !c.found);
    // Enemies lost from view are forgotten at every quiet moment, with or without a pop.
    EXPECT_TRUE(battle->seen.lost.empty());
    if (c.pops) {
      EXPECT_DOUBLE_EQ(node->input_deadline, 10.8);
      EXPECT_FALSE(node->ready) << "deaf while the mark rises";
    }
  }
}

TEST_F(SceneTurnLoop, TheConditionIconsAreRefreshedOnceATurnAQuarterSecondIntoIt) {
  const auto pc = put_player({1, 1});
  const auto valet = put_valets({{2, 1}}).front();
  make_node();
  ASSERT_TRUE(until_ready());
  const std::string player_icons = "actor_condition " + std::to_string(pc->id());
  const std::string valet_icons = "actor_condition " + std::to_string(valet->id());
  for (int turn = 0; turn < 2; ++turn) {
    SCOPED_TRACE(turn);
    maker.calls->clear();
    frame(0.1);
    frame(0.1);
    EXPECT_EQ(count_calls(player_icons), 0u) << "0.2 s in";
    frame(0.1);
    EXPECT_EQ(count_calls(player_icons), 1u) << "0.3 s in";
    EXPECT_EQ(count_calls(valet_icons), 1u);
    for (int i = 0; i < 10; ++i) frame(0.1);
    EXPECT_EQ(count_calls(player_icons), 1u) << "once a turn";
    stay();
    ASSERT_TRUE(until_ready());
  }
}

}  // namespace
