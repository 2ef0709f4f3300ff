// The battle scene's turn handlers: each records its kind of command, resets the streak, marks the
// battle state dirty (orders or none), starts the step machine over, consumes the frame's input
// except for a pass (which makes the next advance count no time), and boosts the core; the timed
// latches with their 0.3 s window; the player's repeat flag; the proximity pass over the watch list.
#include <gtest/gtest.h>

#include "ai_fixture.h"
#include "battle/logic/context.h"
#include "battle/logic/records.h"
#include "battle/scene/main.h"
#include "battle/scene/scene_state.h"
#include "battle/scene/timed_latch.h"
#include "battle/unit/npc_unit.h"

namespace {

using namespace sorvane::battle;

class SceneHandlers : public battle_test::ai_test_t {
 protected:
  SceneHandlers() {
    floor({"########", "#111111#", "#111111#", "########"});
    hero = put_player({2, 1});
  }

  std::shared_ptr<unit::player_unit_t> hero;
  main_t scene{*battle};
};

TEST_F(SceneHandlers, EachHandlerRecordsItsCommandAndOnlyAPassLeavesTheInputUnconsumed) {
  struct case_t {
    const char* what;
    std::function<void(main_t&, unit::unit_t&, sorvane::inputter::state_t&)> handle;
    std::int32_t last_action;
    bool consumed;
  };
  logic::context_t context(nullptr, nullptr, nullptr, {}, false);
  const case_t cases[] = {
      {"move", [](main_t& m, unit::unit_t& u, auto& in) { m.on_move(u, false, in, 2); }, command_move, true},
      {"still", [](main_t& m, unit::unit_t& u, auto& in) { m.on_still(u, false, in, 4); }, command_still, true},
      {"attack", [](main_t& m, unit::unit_t& u, auto& in) { m.on_attack(u, false, in, 0); }, command_attack, true},
      {"use", [&context](main_t& m, unit::unit_t& u, auto& in) { m.on_action(u, false, in, context); }, command_use,
       true},
      {"pass", [](main_t& m, unit::unit_t& u, auto& in) { m.on_pass(u, false, in, 0); }, command_pass, false},
  };
  for (const case_t& c : cases) {
    sorvane::inputter::state_t input;
    input.fresh = 1;
    scene.action_streak = 3;
    state_dirty() = 0;
    battle->state().zero_step = 0;
    scene.step_phase = 4;
    c.handle(scene, *hero, input);
    EXPECT_EQ(scene.last_action, c.last_action) << c.what;
    EXPECT_EQ(scene.action_streak, 0) << c.what;
    EXPECT_EQ(state_dirty(), 1) << c.what;
    EXPECT_EQ(input.fresh, c.consumed ? 0 : 1) << c.what;
    EXPECT_EQ(scene.step_phase, 0) << c.what << ": the step machine starts over";
    EXPECT_EQ(battle->state().zero_step, c.consumed ? 0 : 1) << c.what;
    EXPECT_TRUE(battle->boosting()) << c.what;
  }
}

TEST_F(SceneHandlers, ALockedSceneStillMarksTheStateDirtyWithoutAdvancingTheTurn) {
  lock_scene(true);
  const std::int32_t turn = battle->turn;
  sorvane::inputter::state_t input;
  state_dirty() = 0;
  scene.on_move(*hero, false, input, 2);
  EXPECT_EQ(state_dirty(), 1);
  EXPECT_EQ(battle->turn, turn);
}

TEST_F(SceneHandlers, ALatchGivesItsValueWithin03SecondsAndOnlyOnce) {
  struct case_t {
    double set_at;
    double take_at;
    std::int32_t expected;
  };
  // The clock only moves forward, so the cases go in time order.
  const case_t cases[] = {{0.0, 0.3, 7}, {1.0, 1.25, 7}, {2.0, 2.31, 0}, {4.0, 4.0, 7}};
  for (const case_t& c : cases) {
    input_value_latch_t latch;
    input_latch_t byte_latch;
    set_clock(c.set_at);
    latch.set(7);
    byte_latch.set(1);
    set_clock(c.take_at);
    EXPECT_EQ(latch.take(), c.expected) << c.set_at << " " << c.take_at;
    EXPECT_EQ(byte_latch.take(), c.expected != 0 ? 1 : 0) << c.set_at << " " << c.take_at;
    EXPECT_EQ(latch.take(), 0) << "a second take";
  }
}

// The repeat of the player's turn that the end of a turn hands to its pass lasts only while the player
// holds passive 27: once the passive is gone the repeat is over in that very turn.
TEST_F(SceneHandlers, TheRepeatFlagLastsOnlyWhileThePlayerHoldsPassive27) {
  struct case_t {
    const char* what;
    bool flag;
    bool passive_27;
    bool expected;
  };
  const case_t cases[] = {
      {"set, with the passive", true, true, true},
      {"set, the passive lost", true, false, false},
      {"clear, with the passive", false, true, false},
  };
  for (const case_t& c : cases) {
    hero->passive_table().clear();
    if (c.passive_27) hero->passive_table().emplace(27, sorvane::data::condition_entry_t{});
    logic::pc_of(*hero).turn_log_flag = c.flag;
    EXPECT_EQ(scene.player_repeat_flag(), c.expected) << c.what;
    EXPECT_EQ(logic::pc_of(*hero).turn_log_flag, c.expected) << c.what << ": the flag as it is left";
  }
}

TEST_F(SceneHandlers, TheProximityPassDropsGoneUnitsAndKeepsUnwatchedOnes) {
  auto& list = unit::proximity_watch_list();
  list.clear();
  const auto kept = put_enemy({5, 1});
  {
    const auto gone = put_enemy({5, 2});
    list.push_back(gone);
    battle->units.erase(gone->id());
  }
  list.push_back(kept);
  sorvane::battle::act::order_list orders;
  scene.proximity_pass(orders, *hero);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list.front().lock(), kept);
  EXPECT_TRUE(orders.empty());
  list.clear();
}

}  // namespace
