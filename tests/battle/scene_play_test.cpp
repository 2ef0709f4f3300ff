// The battle scene node driven by scripted input on the recording interface: the skip factor while
// the player is awaited and during presentation, the win event and the fallen question once each
// (and, on the battle's own interface, the radar it freezes kept by the node), decide presses
// latched just before the battle becomes ready, presses during a modal dropped, the enemies lost
// from view forgotten at a quiet moment, the grid key's diagonal-only moves, the after-turn step
// machine over items and traps, and the idle test that lets the proximity of watched units count in
// the first turns.
#include <gtest/gtest.h>

#include <algorithm>

#include "ai_fixture.h"
#include "app/settings/main_settings.h"
#include "battle/act/rule_orders.h"
#include "battle/interface/battle_interface.h"
#include "battle/interface/cockpit.h"
#include "battle/interface/implement.h"
#include "battle/interface/msgbox.h"
#include "battle/interface/radar.h"
#include "battle/io/battle_io.h"
#include "battle/keys/key_table.h"
#include "battle/logic/action_use.h"
#include "battle/logic/context.h"
#include "battle/logic/proximity_hiding.h"
#include "battle/logic/restrictions.h"
#include "battle/scene/main.h"
#include "battle/scene/scene_state.h"
#include "battle/services/battle_services.h"
#include "battle/system/floor_entry.h"
#include "battle/text/bt_text.h"
#include "battle/text/one_string_format.h"
#include "battle/unit/lower.h"
#include "battle/unit/player_unit.h"
#include "core/input.h"
#include "core/scene/core_stack.h"
#include "data/state/containers.h"
#include "data/state/dungeon.h"
#include "data/state/player_records.h"
#include "device/input/di_application.h"
#include "heard_voices.h"
#include "refusing_camp.h"
#include "vdlc/vdl_text.h"

namespace {

using namespace sorvane::battle;

constexpr int enter_key = 0x1C;
constexpr int left_shift_key = 0x2A;
constexpr std::int32_t pit_trap = 0x01000403;    // kind 3: only when stopped on
constexpr std::int32_t alarm_trap = 0x01000404;  // kind 4
constexpr std::int32_t slide_trap = 0x01000405;  // kind 5

class ScenePlay : public battle_test::ai_test_t {
 protected:
  ScenePlay() {
    floor({"#######", "#11111#", "#11111#", "#11111#", "#######"});
    add_unit(data_test::unit(pit_trap, 3));
    add_unit(data_test::unit(alarm_trap, 4));
    add_unit(data_test::unit(slide_trap, 5));
    sorvane::data::KEYCFG::instance().set_defaults();
    sorvane::data::KEYCFG::instance().rebuild_overlaps();
    release_keys();
    sorvane::data::reset_latest_result();
    state_dirty() = 0;
    set_clock(10.0);
    input.active = input.top = input.accepting = true;
  }
  ~ScenePlay() override {
    release_keys();
    sorvane::settings::MainSettingValues().Set("BtlSkipEnable", 0);
  }

  static DIApplication& keys() { return DIApplication::Instance(); }
  static void release_keys() {
    std::fill(std::begin(keys().keyState), std::end(keys().keyState), 0);
    std::fill(std::begin(keys().prevKeyState), std::end(keys().prevKeyState), 0);
  }
  // The key goes down in this frame (it was up in the one before).
  static void press(int code) {
    keys().prevKeyState[code] = 0;
    keys().keyState[code] = DIApplication::kDown;
  }
  // The key stays down (it was down before too).
  static void hold(int code) { keys().prevKeyState[code] = keys().keyState[code] = DIApplication::kDown; }
  static void lift(int code) { keys().prevKeyState[code] = keys().keyState[code] = 0; }

  // The battle's steps so far are acknowledged, so that the node may become idle.
  void settle() {
    battle->turn_extra_a = battle->step;
    battle->turn_extra_b = battle->turn;
  }
  // One sub-step of input with the direction record of the keys and stick.
  void frame(int direction = -1) {
    input.fresh = 1;
    input.cursor.direction = {};
    if (direction >= 0) input.cursor.direction = {direction, 1, static_cast<float>(direction) * 0.7853982f};
    node->input(input);
  }
  std::shared_ptr<main_t> make_node() {
    node = make_main(*battle);
    return node;
  }
  std::size_t count_calls(const std::string& call) const {
    const auto& calls = *maker.calls;
    return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), call));
  }
  std::shared_ptr<unit::litem_t> put_item(sorvane::horizontal_t<int> at) {
    auto item = std::make_shared<unit::litem_t>(battle.get(), battle->next_object_id(),
                                                data_test::items_test_t::make(data_test::herb, 1), at.x, at.y);
    battle->lowers.add(item);
    return item;
  }
  std::shared_ptr<unit::ltrap_t> put_trap(std::int32_t record, sorvane::horizontal_t<int> at) {
    auto trap = std::make_shared<unit::ltrap_t>(battle.get(), battle->next_object_id(),
                                                sorvane::data::find_unit_record(record), at.x, at.y, 0);
    battle->lowers.add(trap);
    return trap;
  }
  bool in_bag(std::int32_t id) const {
    for (const auto& item : sorvane::data::belongings().peek().items)
      if (item.id() == id) return true;
    return false;
  }
  // The player at (2, 2) under a condition that never wears off and gives it passive 54.
  std::shared_ptr<unit::player_unit_t> restricted_player(std::int32_t condition) {
    put_passives({data_test::passive(condition, 0, 54)});
    const auto hero = put_player({2, 2});
    hero->passive_table().emplace(
        54, sorvane::data::condition_entry_t{condition, 0, sorvane::data::find_passive_record(condition, 0), {}, 1e9});
    return hero;
  }
  // A new scene at the clock time: the player with an enemy beside it, the steps acknowledged.
  void fresh_scene(double now) {
    set_clock(now);
    battle->units.clear();
    put_player({2, 2});
    put_enemy({2, 1});
    settle();
    make_node();
  }
  // One frame of `sub_steps` core sub-steps: the keys stand as they are for all of them, and only
  // the first is the frame's first.
  void frame_of(int sub_steps) {
    for (int i = 0; i < sub_steps; ++i) {
      input.first_sub_step = i == 0;
      frame();
    }
    input.first_sub_step = true;
  }
  // Runs the step machine until it rests.
  void run_steps() {
    for (int i = 0; i < 20 && node->step_phase != 4; ++i) node->step();
  }

  sorvane::inputter::state_t input;
  std::shared_ptr<main_t> node;
};

TEST(OneStringFormat, OnlyTheFirstPercentSIsFilledAndEveryOtherPercentStays) {
  struct case_t {
    const char* format;
    const char* expected;
  };
  const case_t cases[] = {
      {"%s has fallen. Go on?", "Ilse has fallen. Go on?"},
      {"No name here.", "No name here."},
      {"%d%% of %s, %s", "%d%% of Ilse, %s"},
      {"%n%x %s", "%n%x Ilse"},
      {"ends with %", "ends with %"},
  };
  for (const case_t& c : cases) EXPECT_EQ(format_one_string(c.format, "Ilse"), c.expected) << c.format;
}

TEST_F(ScenePlay, HoldingSkipLeavesTheFactorAt1WhileThePlayerIsAwaitedAnd5DuringPresentation) {
  put_player({2, 2});
  put_enemy({4, 2});
  settle();
  make_node();
  frame();
  ASSERT_TRUE(node->ready);
  battle->fast_forward = std::make_shared<int>(1);
  EXPECT_EQ(battle->factor(), 1.0);
  EXPECT_EQ(battle->fast_forward, nullptr) << "the fast-forward holder is let go";

  sorvane::settings::MainSettingValues().Set("BtlSkipEnable", 1);
  EXPECT_EQ(battle->factor(), 5.0) << "the setting allows skipping everywhere";
  sorvane::settings::MainSettingValues().Set("BtlSkipEnable", 0);

  battle->step += 1;  // a turn ran and its presentation plays
  static_cast<battle_test::recording_interface_t&>(*battle->interface).presenting_now = true;
  frame();
  EXPECT_FALSE(node->ready);
  EXPECT_EQ(battle->factor(), 5.0);
}

TEST_F(ScenePlay, TheWinEventIsPostedOnceWhenTheLastEnemyIsGone) {
  put_player({2, 2});
  const auto foe = put_enemy({4, 2});
  settle();
  battle->reserved_win = 2;
  make_node();
  frame();
  EXPECT_EQ(battle->reserved_win, 1) << "an enemy is left";
  EXPECT_EQ(count_calls("post_record win_event"), 0u);

  battle->units.erase(foe->id());
  frame();
  EXPECT_EQ(count_calls("post_record win_event"), 0u) << "a counter of 1 is looked at only when the node becomes ready";
  node->ready = false;
  frame();
  EXPECT_EQ(count_calls("post_record win_event"), 1u);
  EXPECT_EQ(battle->reserved_win, 0);
  node->ready = false;
  frame();
  frame();
  EXPECT_EQ(count_calls("post_record win_event"), 1u) << "posted once";
}

TEST_F(ScenePlay, AReservedWinOf2IsLookedAtEveryFrameWhileReady) {
  put_player({2, 2});
  const auto foe = put_enemy({4, 2});
  settle();
  make_node();
  frame();
  ASSERT_TRUE(node->ready);
  battle->reserved_win = 2;
  battle->units.erase(foe->id());
  frame();
  EXPECT_EQ(count_calls("post_record win_event"), 1u);
}

TEST_F(ScenePlay, WithoutAPlayerTheFallenQuestionIsAskedOnceAndTheNodeEndsWhenItIsAnswered) {
  put_enemy({4, 2});
  settle();
  make_node();
  ASSERT_TRUE(node->owned());
  frame();
  EXPECT_FALSE(node->first_ready);
  ASSERT_FALSE(node->modal_nodes.empty()) << "the question holds the battle";
  EXPECT_TRUE(node->owned());
  EXPECT_EQ(count_calls("radar"), 1u) << "the radar stays as it stands behind the question";
  const std::size_t asked = node->modal_nodes.size();
  node->update_situation(input);
  EXPECT_EQ(node->modal_nodes.size(), asked) << "asked once";
  const auto box = std::static_pointer_cast<sorvane::Interface::query_msgbox_t>(node->modal_nodes.front().lock());
  ASSERT_NE(box, nullptr);
  box->on_answer(false);
  EXPECT_FALSE(node->owned());
  battle->suicides().clear();
}

// The battle's own interface: the radar frozen at the fallen question is the scene node's to keep,
// so it stays while the node lives, even once the cockpit has let it go, and goes with the node.
TEST_F(ScenePlay, TheNodeKeepsTheRadarItFrozeAtTheFallenQuestion) {
  sorvane::Interface::battle_interface_maker_t real;
  battle_services().interfaces.Use(&real);
  battle = make();
  battle_services().interfaces.Use(&maker);
  ASSERT_TRUE(build_sized(*battle, 7, 5, "f01", 1, true));
  put_enemy({4, 2});
  settle();
  make_node();
  auto& face = dynamic_cast<sorvane::Interface::battle_interface_t&>(battle->ui());
  ASSERT_NE(face.impl->cockpit, nullptr);
  face.impl->cockpit->set_radar(sorvane::Interface::radar_t::small);
  frame();
  ASSERT_FALSE(node->first_ready) << "the question was asked";
  ASSERT_NE(node->radar, nullptr);
  EXPECT_EQ(node->radar, face.impl->cockpit->radar) << "the cockpit's radar, not a new one";
  EXPECT_TRUE(node->radar->frozen);
  EXPECT_EQ(node->radar->mode, sorvane::Interface::radar_t::small) << "kept as it stood";

  const std::weak_ptr<sorvane::Interface::radar_t> kept = node->radar;
  face.impl->cockpit->radar.reset();
  EXPECT_FALSE(kept.expired()) << "the node holds it";
  const auto box = std::static_pointer_cast<sorvane::Interface::query_msgbox_t>(node->modal_nodes.front().lock());
  ASSERT_NE(box, nullptr);
  box->on_answer(false);
  ASSERT_FALSE(node->owned());
  node.reset();
  battle->suicides().clear();
  EXPECT_TRUE(kept.expired()) << "and lets it go with itself";
}

// In the battle's first turns a watched unit near the player counts as near only once the scene has
// stayed idle past its idle time.
TEST_F(ScenePlay, AtTheStartAWatchedUnitNearThePlayerIsNearOnlyOnceTheSceneIsIdle) {
  put_player({1, 2});
  const auto watched = put_enemy({3, 2});
  watched->has_passive_91 = true;
  battle->turn = 0;
  settle();
  make_node();
  node->input_deadline = 100.0;  // the clock reads 10
  ASSERT_FALSE(battle->main_idle());
  EXPECT_EQ(logic::proximity_state(*watched, false), 0);
  node->input_deadline = 0.0;
  ASSERT_TRUE(battle->main_idle());
  EXPECT_EQ(logic::proximity_state(*watched, false), 1);
  node->suicide();
}

// On a boss floor the bosses that speak greet the player when the battle first becomes ready, once
// per floor the dungeon comes to: the dungeon keeps the floor's serial.
TEST_F(ScenePlay, ABossFloorsArrivalVoicesPlayOncePerFloor) {
  constexpr std::int32_t boss_floor = 0x24000077;
  constexpr std::int32_t speaking_boss = 0x01000406;
  add_unit(data_test::unit(speaking_boss, 2).set<float>(44, 30.0f).set<std::uint8_t>(70, 0x20));
  put_table("btFloor", 168, {data_test::record_t(168, boss_floor).set<std::uint8_t>(14, 3)});
  sorvane::data::reset_record_tables();
  battle->floor->record = sorvane::data::find_floor_record(boss_floor);
  battle->floor->id = boss_floor;
  put_player({1, 2});
  battle_test::add_unit_of<unit::enemy_unit_t>(*battle, speaking_boss, 0x300, [](unit::unit_make_t& m) {
    m.x = 4;
    m.z = 2;
  });
  put_enemy({4, 1});  // no boss: silent
  battle_test::heard_voices_t voices;
  sorvane::Interface::voice_output_t* before = sorvane::Interface::set_voice_output(&voices);
  for (int arrival = 0; arrival < 2; ++arrival) {
    battle->floor_arrival = true;
    settle();
    make_node();
    frame();
    ASSERT_TRUE(node->ready);
    EXPECT_FALSE(battle->floor_arrival);
    node->suicide();
    battle->suicides().clear();
  }
  sorvane::Interface::set_voice_output(before);
  ASSERT_EQ(voices.heard.size(), 1u) << "the second arrival on the floor is silent";
  EXPECT_EQ(voices.heard[0], (sorvane::sound::voice_t{speaking_boss, 0, 1}));
  EXPECT_EQ(sorvane::data::dungeon().get().current_floor_id, boss_floor);
}

TEST_F(ScenePlay, ADecidePressIsLatchedFor03SecondsBeforeTheBattleBecomesReady) {
  struct case_t {
    double early;
    bool attacks;
  };
  for (const case_t c : {case_t{0.3, true}, case_t{0.31, false}}) {
    battle->units.clear();
    const auto hero = put_player({2, 2});
    put_enemy({2, 1});
    settle();
    make_node();
    const double start = c.attacks ? 32.0 : 64.0;  // 0.3 after 32 is still within the window
    set_clock(start);
    node->input_deadline = start + c.early - 0.001;  // not idle yet
    press(enter_key);
    frame();
    ASSERT_FALSE(node->ready) << c.early;
    set_clock(start + c.early);
    lift(enter_key);
    const std::int32_t step_before = battle->step;
    frame();
    EXPECT_EQ(node->last_action, c.attacks ? command_attack : command_none) << c.early;
    EXPECT_EQ(battle->step != step_before, c.attacks) << c.early;
    node->suicide();
  }
}

TEST_F(ScenePlay, PressesMadeDuringAModalAreDroppedNotReplayed) {
  put_player({2, 2});
  put_enemy({2, 1});
  settle();
  make_node();
  auto modal = std::make_shared<int>(1);
  node->modal_nodes.push_back(modal);
  press(enter_key);
  frame();
  EXPECT_FALSE(node->ready);
  lift(enter_key);
  modal.reset();
  frame();
  ASSERT_TRUE(node->ready);
  frame();
  EXPECT_EQ(node->last_action, command_none);
}

// An enemy lost from view is remembered while the battle plays on (so one that comes straight back
// pops no "!"), and forgotten once the battle is quiet again, so it is sighted anew later.
TEST_F(ScenePlay, AnEnemyLostFromViewIsForgottenAtTheNextQuietMoment) {
  put_player({2, 2});
  const auto enemy = put_enemy({4, 3});
  settle();
  make_node();
  battle->seen.lost.insert(enemy->id());
  auto modal = std::make_shared<int>(1);
  node->modal_nodes.push_back(modal);
  frame();
  EXPECT_EQ(battle->seen.lost.count(enemy->id()), 1u) << "kept while a screen holds the battle";
  modal.reset();
  frame();
  EXPECT_TRUE(battle->seen.lost.empty());
}

TEST_F(ScenePlay, WithTheGridKeyHeldTheKeysMoveOnlyDiagonally) {
  const auto hero = put_player({2, 2});
  settle();
  make_node();
  hold(left_shift_key);
  frame(2);
  set_clock(11.0);
  frame(2);
  EXPECT_EQ(node->last_action, command_none) << "right alone does not move";
  EXPECT_EQ(hero->x, 2);
  frame(3);
  EXPECT_EQ(node->last_action, command_move);
  EXPECT_EQ(hero->x, 3);
  EXPECT_EQ(hero->z, 3);
}

// Keys toward a wall turn the player that way: the keys take over from the pointer, which no longer
// chooses, and its hovered cell is looked at afresh.
TEST_F(ScenePlay, KeysTowardAWallTurnThePlayerAndTakeOverFromThePointer) {
  const auto hero = put_player({1, 1});
  hero->dir = 4;
  settle();
  make_node();
  sorvane::core::core_stack().track_pointer(101, 202);
  sorvane::core::core_stack().track_pointer(303, 404);  // the pointer moved: it chooses
  ASSERT_TRUE(sorvane::core::core_stack().pointer_active());
  frame(6);  // west: the wall
  EXPECT_EQ(node->last_action, command_none);
  EXPECT_EQ(hero->x, 1);
  EXPECT_EQ(hero->dir, 6);
  EXPECT_FALSE(sorvane::core::core_stack().pointer_active());
}

TEST_F(ScenePlay, EveryMoveHandsTheBattlesResidueWatcherToTheInterfaceAndAStayNone) {
  put_player({2, 2});
  settle();
  make_node();
  const auto& watchers = dynamic_cast<battle_test::recording_interface_t&>(battle->ui()).watchers;
  ASSERT_TRUE(node->run_command(input, {command_move, 2}));
  ASSERT_TRUE(node->run_command(input, {command_still, -1}));
  ASSERT_TRUE(node->run_command(input, {command_move, 6}));
  ASSERT_EQ(watchers.size(), 2u);
  EXPECT_EQ(watchers[0], battle->residue_watcher()) << "one watcher, the battle's own";
  EXPECT_EQ(watchers[1], battle->residue_watcher());
}

TEST_F(ScenePlay, AnItemPassedOverStaysAndOneStoppedOnIsPickedUp) {
  const auto hero = put_player({3, 2});
  make_node();
  const auto passed = put_item({2, 2});
  const auto stopped_on = put_item({3, 2});
  node->trail.push_back({sorvane::stratum::to_grid_no({2, 2}), false});
  battle->player_cell = -1;
  node->step_phase = 0;
  run_steps();
  EXPECT_TRUE(battle->lowers.any_at(sorvane::stratum::to_grid_no({2, 2}))) << "passed over: left lying";
  EXPECT_FALSE(battle->lowers.any_at(sorvane::stratum::to_grid_no({3, 2}))) << "stopped on: picked up";
  EXPECT_TRUE(in_bag(data_test::herb));
  EXPECT_GE(count_calls("play_se sb050"), 1u);
}

// An item left on the cell the player stops on (the bag full) is told once, by the turn's pick-up:
// the step machine finds the cell the pick-up stored and does not try again.
TEST_F(ScenePlay, AnItemLeftOnTheStopCellIsToldOnce) {
  sorvane::battle::bt_text_reset();
  put("btText", vdlc::compile(R"(document { "2": { "143": "Left lying." } })"));
  const auto hero = put_player({2, 2});
  settle();
  make_node();
  put_item({3, 2});
  sorvane::data::belongings().get_mutable().limit = 0;
  ASSERT_TRUE(node->run_command(input, {command_move, 2}));
  run_steps();
  EXPECT_EQ(hero->x, 3);
  EXPECT_TRUE(battle->lowers.any_at(sorvane::stratum::to_grid_no({3, 2})));
  const auto& calls = *maker.calls;
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                          [](const std::string& c) { return c.find("Left lying.") != std::string::npos; }),
            1);
  sorvane::battle::bt_text_reset();
}

TEST_F(ScenePlay, TrapsOfKind4And5ReachTheTrapCallWhenOnlyPassedAndKind3DoesNot) {
  struct case_t {
    std::int32_t record;
    bool reached;
  };
  const auto hero = put_player({3, 2});
  int x = 1;
  for (const case_t c : {case_t{pit_trap, false}, case_t{alarm_trap, true}, case_t{slide_trap, true}}) {
    make_node();
    const auto trap = put_trap(c.record, {x, 1});
    node->trail.push_back({sorvane::stratum::to_grid_no({x, 1}), false});
    node->step_phase = 0;
    run_steps();
    EXPECT_EQ(node->last_trap_id == trap->id(), c.reached) << std::hex << c.record;
    node->suicide();
    ++x;
  }
}

TEST_F(ScenePlay, AnItemIsHandledBeforeATrapOnTheSameCell) {
  put_player({3, 2});
  make_node();
  const auto trap = put_trap(pit_trap, {3, 2});
  const auto item = put_item({3, 2});
  battle->player_cell = -1;
  node->step_phase = 0;
  node->step();  // collects
  ASSERT_NE(node->pending_lowers, nullptr);
  node->step();  // the first object
  EXPECT_TRUE(in_bag(data_test::herb));
  EXPECT_EQ(node->last_trap_id, 0);
  node->step();  // the second
  EXPECT_EQ(node->last_trap_id, trap->id());
}

// A camp that notes the screens the battle asks for, of which none opens.
class noting_camp_t final : public battle_test::refusing_camp_t {
 public:
  std::weak_ptr<void> open_from_battle(std::int32_t kind, std::int32_t, std::shared_ptr<sorvane::camp::io_t>) override {
    asked.push_back(kind);
    return {};
  }
  std::vector<std::int32_t> asked;
};

TEST_F(ScenePlay, OnePressIsTakenOnceHoweverManySubStepsItsFrameRuns) {
  constexpr int control_key = 0x1D, escape_key = 0x01, one_key = 0x02, insert_key = 0xD2, tab_key = 0x0F;
  constexpr int mouse_left = 0;
  noting_camp_t camp;
  battle_services().camp.Use(&camp);
  const auto asked = [&camp](std::int32_t kind) {
    return static_cast<std::size_t>(std::count(camp.asked.begin(), camp.asked.end(), kind));
  };
  struct case_t {
    const char* what;
    std::vector<int> held;  // down since the frame before
    int pressed;            // newly down in the frame (-1: the left mouse button)
    std::int32_t command;   // the command it gives (0: none)
    std::function<std::size_t()> taken;
  };
  const std::int32_t* turn = &battle->turn;
  std::int32_t turn_before = 0;
  std::size_t refused_before = 0;
  const auto turns = [&] { return static_cast<std::size_t>(*turn - turn_before); };
  const case_t cases[] = {
      {"decide", {}, enter_key, command_attack, turns},
      {"decide with the skip key", {control_key}, enter_key, command_still, turns},
      {"menu", {}, escape_key, 0, [&] { return asked(1); }},
      {"shortcut 1", {}, one_key, 0, [&] { return asked(10); }},
      {"fixed skill", {}, insert_key, 0, [&] { return count_calls("play_se se003") - refused_before; }},
      {"click with the target key", {tab_key}, -1, command_attack, turns},
  };
  double now = 20.0;
  for (const case_t& c : cases) {
    fresh_scene(now);
    camp.asked.clear();
    turn_before = battle->turn;
    refused_before = count_calls("play_se se003");
    for (const int key : c.held) hold(key);
    input.cursor.inside = true;
    frame();  // the pointer is seen over the game
    if (c.pressed >= 0) {
      press(c.pressed);
    } else {
      keys().prevMouseButton[mouse_left] = 0;
      keys().mouseButton[mouse_left] = DIApplication::kDown;
    }
    // The frame's first sub-step takes the command (the node is ready again by the next).
    input.first_sub_step = true;
    frame();
    if (c.command != 0) {
      EXPECT_EQ(node->last_action, c.command) << c.what;
    }
    input.first_sub_step = false;
    frame();
    frame();
    input.first_sub_step = true;
    release_keys();
    keys().mouseButton[mouse_left] = 0;
    // Within the latches' 0.3 s: a press latched again in the later sub-steps would act now.
    set_clock(now + 0.1);
    frame_of(3);
    EXPECT_EQ(c.taken(), 1u) << c.what;
    node->suicide();
    input.cursor.inside = false;
    now += 10.0;
  }
  battle_services().camp.Use(nullptr);
}

// A decide press latched while a blow plays asks for a stay or an attack by the keys down when the
// latch is taken: Control still held then gives a stay, Control let go before gives an attack.
TEST_F(ScenePlay, AQuickDecidePressedWhileABlowPlaysActsOnceReadyOnlyWhileInputIsAccepted) {
  constexpr int control_key = 0x1D;
  auto& ui = static_cast<battle_test::recording_interface_t&>(*battle->interface);
  // The blow's presentation may hold the core's input (the state is not accepting: the press is
  // not latched) or not.
  const struct {
    bool held_input;
    bool control_held_when_taken;
    std::int32_t action;
  } cases[] = {
      {false, true, command_still},
      {false, false, command_attack},
      {true, true, command_none},
  };
  double now = 10.0;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.held_input << " " << c.control_held_when_taken);
    fresh_scene(now);
    ui.presenting_now = true;  // the enemy's blow plays
    input.accepting = !c.held_input;
    hold(control_key);
    press(enter_key);
    frame();
    ASSERT_FALSE(node->ready);
    release_keys();
    if (c.control_held_when_taken) hold(control_key);
    set_clock(now + 0.2);
    ui.presenting_now = false;
    input.accepting = true;
    const std::int32_t turn = battle->turn;
    frame();
    EXPECT_EQ(battle->turn, c.action == command_none ? turn : turn + 1);
    EXPECT_EQ(node->last_action, c.action);
    release_keys();
    node->suicide();
    now += 10.0;
  }
}

TEST_F(ScenePlay, AfterAMoveOntoATrapTheHeldTurnIsPassedAndThePlayerActsAgain) {
  const auto hero = put_player({2, 2});
  put_trap(pit_trap, {3, 2});
  settle();
  make_node();
  frame();
  ASSERT_TRUE(node->ready);
  ASSERT_TRUE(node->run_command(input, {command_move, 2}));
  ASSERT_EQ(hero->x, 3);
  ASSERT_EQ(battle->turn + 1, battle->step) << "the trap holds the player's turn";
  // The same then for a stay: the player acts after each.
  for (const char* after : {"the move onto the trap", "a stay"}) {
    for (int i = 0; i < 10 && !node->ready; ++i) frame();
    EXPECT_TRUE(node->ready) << after;
    EXPECT_EQ(battle->turn, battle->step) << after;
    EXPECT_EQ(battle->turn_extra_a, battle->step) << after;
    ASSERT_TRUE(node->run_command(input, {command_still, -1}));
  }
}

TEST_F(ScenePlay, APlayerWhoCanNeverActPassesTurnAfterTurnWhileFramesGoOn) {
  constexpr std::int32_t asleep = 0x24000004;  // with passive 54: no act at all (passive-25 kind 3)
  const auto hero = restricted_player(asleep);
  ASSERT_EQ(logic::passive25_target(*hero), 3);
  make_node();
  ++battle->step;  // a turn was taken: the step machine ends it
  ++battle->turn;
  constexpr int frames = 8, sub_steps = 2;
  const std::int32_t before = battle->turn;
  for (int i = 0; i < frames; ++i) {
    frame_of(sub_steps);
    EXPECT_FALSE(node->ready) << i;
  }
  EXPECT_GE(battle->turn - before, frames) << "a turn passes in every frame";
  EXPECT_LE(battle->turn - before, frames * sub_steps) << "at most one in a sub-step";
  EXPECT_EQ(node->last_action, command_pass);
}

TEST_F(ScenePlay, AnInstantActionThatTakesARestrictedPlayersStepLeavesTheBattleGoingOn) {
  // Every use is performed and gives an order.
  struct performing_t : logic::battle_action_use_steps_t {
    int perform_action(unit::unit_t& unit, bool, logic::context_t&, const void*, std::uint32_t, std::int32_t,
                       act::order_list& orders, std::shared_ptr<act::action_t>&) override {
      orders.push_back(act::make_log_order(unit.id(), 0, "used"));
      return 1;
    }
  } steps;
  logic::action_use_steps().Use(&steps);
  constexpr std::int32_t hampered = 0x24000009;  // with passive 54: a restricted player (passive-25 kind 2)
  const auto hero = restricted_player(hampered);
  ASSERT_NE(logic::passive25_target(*hero), 0);
  settle();
  make_node();
  data_test::record_t row(84, 0x10000060);
  row.set<std::uint8_t>(83, 0x02);  // an action that takes no turn
  const sorvane::data::skill_record_t skill(row.bytes().data());
  logic::context_t context = logic::context_t::make_plain(&skill, 0, nullptr, false);
  const std::int32_t turn = battle->turn;
  io_t::over(*battle).perform_player_action(*hero, &input, context);
  ASSERT_EQ(battle->step, turn + 1) << "the action takes the player's step";
  for (int i = 0; i < 4; ++i) frame();
  EXPECT_GT(battle->turn, turn) << "the step is passed and the turns go on";
  logic::action_use_steps().Use(nullptr);
}

}  // namespace
