// One whole turn around the player's command: which units the phases hand to the AI (with which mode
// and stage), the follow phase alone under hold, second cycles only for passive 27, the stop when an
// enemy puts the player onto a trap, the periodic spawn's interval and limit, the alert's end, the
// move entry's directions, the pick-up orders and the double use's relabelled presentations; the
// second-cycle selections, the upkeep collections and the struck units that react.
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <sstream>

#include "ai_fixture.h"
#include "battle/act/action.h"
#include "battle/act/move.h"
#include "battle/act/rule_orders.h"
#include "battle/actions/summon_effects.h"
#include "battle/logic/action_use.h"
#include "battle/logic/context.h"
#include "battle/logic/reach.h"
#include "battle/logic/records.h"
#include "battle/logic/target.h"
#include "battle/logic/turn_upkeep.h"
#include "battle/system/race_distributer.h"
#include "battle/text/bt_text.h"
#include "battle/turn/floor_events.h"
#include "battle/turn/phase_selections.h"
#include "battle/turn/turn_entries.h"
#include "battle/turn/turn_phases.h"
#include "battle/turn/turn_steps.h"
#include "battle/unit/lower.h"
#include "data/record_tables.h"
#include "data/state/player_records.h"
#include "vdlc/vdl_text.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::logic;
using cell = sorvane::horizontal_t<int>;
using data_test::passive;

constexpr std::int32_t fast_foe = 0x01000301;  // passive 27 in force: a second cycle
constexpr std::int32_t slow_foe = 0x01000302;  // passive 27 at 3: acts every other turn's second cycle
constexpr std::int32_t spawn_floor_id = 0x24000001;

class Turn : public battle_test::ai_test_t {
 protected:
  Turn() {
    add_unit(data_test::unit(fast_foe, 2).set<float>(44, 30.0f));
    add_unit(data_test::unit(slow_foe, 2).set<float>(44, 30.0f));
    put_passives(
        {passive(fast_foe, 1, 27).set<std::int32_t>(16, 0), passive(slow_foe, 1, 27).set<std::int32_t>(16, 3)});
    sorvane::data::reset_record_tables();
    fresh();
    turn_steps().Use(&steps_);
    sorvane::data::latest_result_item().get_mutable().result = -1;
  }
  ~Turn() override { turn_steps().Use(nullptr); }

  // The turn's steps of the tests: every AI turn is noted as "<id> m<mode> s<stage> <first><normal>"
  // and answers what the test set; the pick-up answers `picked` (nothing when unset); the use is the
  // fixture's.
  class steps_t : public battle_turn_steps_t {
   public:
    explicit steps_t(Turn& test) : test_(test) {}
    int ai_turn(act::order_list& list, ai_step_context_t&, unit::unit_t& unit, int mode,
                const std::shared_ptr<unit::unit_t>&, int stage, bool first, bool normal) override {
      std::ostringstream line;
      line << test_.name_of(unit) << " m" << mode << " s" << stage << " " << first << normal;
      test_.calls.push_back(line.str());
      return test_.answer ? test_.answer(unit, list) : -1;
    }
    pick_up_result_t pick_up(unit::unit_t&) override { return test_.picked.value_or(pick_up_result_t{}); }
    int perform(act::order_list& list, std::shared_ptr<act::action_t>& made, unit::unit_t& user, context_t& context,
                const use_request_t& request) override {
      return test_.perform(list, made, user, context, request);
    }

   private:
    Turn& test_;
  };
  // The rules engine's use unless a fixture says otherwise.
  virtual int perform(act::order_list& list, std::shared_ptr<act::action_t>& made, unit::unit_t& user,
                      context_t& context, const use_request_t& request) {
    return perform_action(list, made, user, context, request);
  }

  // A new battle on a floor of one room with the player at (2, 2).
  void fresh() {
    battle = make();
    floor({"##########", "#11111111#", "#11111111#", "#11111111#", "#11111111#", "##########"});
    hero = put_player({2, 2});
    named.clear();
  }

  std::string name_of(const unit::unit_t& unit) const {
    for (const auto& [name, u] : named)
      if (u.get() == &unit) return name;
    return "?";
  }
  std::shared_ptr<unit::unit_t> foe(const std::string& name, cell at, std::int32_t race = battle_test::ai_foe) {
    auto made = put_enemy(at, race);
    named.emplace_back(name, made);
    return made;
  }
  std::shared_ptr<unit::unit_t> valet(const std::string& name, cell at) {
    auto made = put_valets({at}).front();
    named.emplace_back(name, made);
    return made;
  }
  std::vector<std::string> describe(const act::order_list& list) const {
    std::vector<std::string> out;
    for (const auto& order : list) out.push_back(order ? order->describe() : "null");
    return out;
  }

  std::shared_ptr<unit::player_unit_t> hero;
  std::vector<std::pair<std::string, std::shared_ptr<unit::unit_t>>> named;
  std::vector<std::string> calls;
  std::function<int(unit::unit_t&, act::order_list&)> answer;
  std::optional<pick_up_result_t> picked;
  act::order_list out;

 private:
  steps_t steps_{*this};
};

TEST_F(Turn, PhasesHandTheValetsThenTheEnemiesToTheAiAndSecondCyclesOnlyWithPassive27) {
  struct case_t {
    const char* what;
    std::int32_t foe_race;
    int result;  // what every AI turn answers
    std::vector<std::string> calls;
  };
  const case_t cases[] = {
      // Without passive 27 the check phases open no second cycle: (2,1), (3,1) skipped, the loop ends
      // at (4,3).
      {"plain", battle_test::ai_foe, -1, {"v m0 s1 11", "a m0 s1 11", "b m0 s1 11"}},
      {"plain acting", battle_test::ai_foe, 1, {"v m0 s1 11", "a m0 s1 11", "b m0 s1 11"}},
      // A fast enemy acts at stage 1 with mode 1, and again in its second cycle with mode 2.
      {"fast", fast_foe, 1, {"v m0 s1 11", "a m1 s1 11", "b m0 s1 11", "a m2 s1 11"}},
      // A slow one (check -1) gets its second cycle only when it has not acted (a move is no action).
      {"slow acting", slow_foe, 1, {"v m0 s1 11", "a m1 s1 11", "b m0 s1 11"}},
      {"slow moving", slow_foe, -1, {"v m0 s1 11", "a m1 s1 11", "b m0 s1 11", "a m2 s1 11"}},
  };
  for (const case_t& c : cases) {
    fresh();
    valet("v", {3, 2});
    foe("a", {6, 2}, c.foe_race);
    foe("b", {6, 4});
    calls.clear();
    answer = [&c](unit::unit_t&, act::order_list&) { return c.result; };
    const std::int32_t step = battle->step;
    const std::int32_t turn = battle->turn;
    run_turn_pass(out, *hero, false, false);
    EXPECT_EQ(calls, c.calls) << c.what;
    EXPECT_EQ(battle->step, step + 1) << c.what;
    EXPECT_EQ(battle->turn, turn + 1) << c.what;
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back()->describe(), "turnend 1 1") << c.what;
  }
}

TEST_F(Turn, AUnitWhoseAiWaitsStaysACandidateThroughItsSidesStages) {
  foe("a", {6, 2});
  answer = [](unit::unit_t&, act::order_list&) { return 0; };
  run_turn_pass(out, *hero, false, false);
  EXPECT_EQ(calls, (std::vector<std::string>{"a m0 s1 11", "a m0 s2 11"}));
}

// While the turn works, a unit hidden near the player may be targeted (treatment 3) by everyone who
// acts; before and after it the default scope refuses hidden units.
TEST_F(Turn, TheTurnHoldsAScopeThatLetsHiddenUnitsBeTargetedWhileItWorks) {
  valet("v", {3, 2});
  foe("a", {6, 2});
  std::vector<int> seen;
  answer = [&seen](unit::unit_t&, act::order_list&) {
    seen.push_back(static_cast<int>(current_target_scope()->treatment));
    return -1;
  };
  const struct {
    const char* entry;
    std::function<void()> run;
  } entries[] = {{"pass", [&] { run_turn_pass(out, *hero, false, false); }},
                 {"move", [&] { run_turn_move(out, *hero, false, 2); }}};
  for (const auto& e : entries) {
    seen.clear();
    EXPECT_EQ(current_target_scope()->treatment, IS_MEDDLING_UNIT::hidden_refused) << e.entry;
    e.run();
    EXPECT_EQ(seen, (std::vector<int>{IS_MEDDLING_UNIT::hidden_allowed, IS_MEDDLING_UNIT::hidden_allowed})) << e.entry;
    EXPECT_EQ(current_target_scope()->treatment, IS_MEDDLING_UNIT::hidden_refused) << e.entry;
  }
}

TEST_F(Turn, HoldRunsOnlyTheValetsFollowPhaseAndHeldOrCaughtUpTurnsCountOneCounter) {
  valet("v", {3, 2});
  foe("a", {6, 2});
  battle->periodic = true;
  const std::int32_t step = battle->step;
  const std::int32_t turn = battle->turn;
  run_turn_pass(out, *hero, true, false);
  EXPECT_EQ(calls, (std::vector<std::string>{"v m0 s0 11"})) << "enemies do not act";
  EXPECT_EQ(battle->step, step + 1);
  EXPECT_EQ(battle->turn, turn + 1);

  calls.clear();
  run_turn_pass(out, *hero, false, true);
  EXPECT_EQ(battle->step, step + 1) << "a catch-up pass advances turn only";
  EXPECT_EQ(battle->turn, turn + 2);
  EXPECT_EQ(out.back()->describe(), "turnend 0 1");

  // A pick-up that holds the turn: step advances, turn does not, and the enemies wait.
  calls.clear();
  picked = pick_up_result_t{{}, {}, true};
  run_turn_move(out, *hero, false, 2);
  EXPECT_EQ(battle->step, step + 2);
  EXPECT_EQ(battle->turn, turn + 2);
  EXPECT_EQ(calls, (std::vector<std::string>{"v m0 s0 11"}));
}

TEST_F(Turn, AnEnemyPuttingThePlayerOnATrapStopsThePhasesAndTheTurnCounter) {
  battle->lowers.add(
      std::make_shared<unit::ltrap_t>(battle.get(), battle->next_object_id(), sorvane::data::unit_record_t{}, 5, 2, 0));
  foe("a", {6, 2});
  foe("b", {6, 4});
  answer = [this](unit::unit_t& unit, act::order_list&) {
    if (name_of(unit) == "a") hero->x = 5;
    return 1;
  };
  const std::int32_t step = battle->step;
  const std::int32_t turn = battle->turn;
  run_turn_pass(out, *hero, false, false);
  EXPECT_EQ(calls, (std::vector<std::string>{"a m0 s1 11"})) << "b does not act";
  EXPECT_EQ(battle->step, step + 1);
  EXPECT_EQ(battle->turn, turn);
  EXPECT_EQ(out.back()->describe(), "turnend 1 0");
}

TEST_F(Turn, TheMoveEntryStepsForDirectionsUpTo8AndStillGivesAFullTurnAbove) {
  foe("a", {7, 4});
  struct case_t {
    std::int32_t direction;
    cell after;
    bool move_order;
  };
  for (const case_t c : {case_t{2, {3, 2}, true}, case_t{8, {3, 2}, true}, case_t{9, {3, 2}, false}}) {
    calls.clear();
    const std::int32_t turn = battle->turn;
    run_turn_move(out, *hero, false, c.direction);
    EXPECT_EQ(cell(hero->x, hero->z), c.after) << c.direction;
    bool moved = false;
    for (const auto& order : out) moved = moved || dynamic_cast<const act::move_t*>(order.get()) != nullptr;
    EXPECT_EQ(moved, c.move_order) << c.direction;
    EXPECT_EQ(calls, (std::vector<std::string>{"a m0 s1 11"})) << c.direction;
    EXPECT_EQ(battle->turn, turn + 1) << c.direction;
  }
}

TEST_F(Turn, APickUpShowsEachTakenItemWithItsSoundAndLineAndEachLeftItemWithALine) {
  sorvane::battle::bt_text_reset();
  put("btText", vdlc::compile(R"(document { "2": { "15": "Picked up.", "143": "Left lying." } })"));
  const auto taken =
      std::make_shared<unit::lower_t>(battle.get(), battle->next_object_id(), sorvane::data::unit_record_t{}, 3, 2);
  const auto left =
      std::make_shared<unit::lower_t>(battle.get(), battle->next_object_id(), sorvane::data::unit_record_t{}, 3, 2);
  picked = pick_up_result_t{{taken}, {left}, false};
  const std::int32_t cell_before = battle->player_cell;
  run_turn_move(out, *hero, false, 2);
  std::vector<std::string> shown;
  for (const std::string& line : describe(out))
    if (line.rfind("del_unit_actor", 0) == 0 || line.rfind("se_speak", 0) == 0 || line.rfind("log", 0) == 0)
      shown.push_back(line);
  const std::string player = std::to_string(hero->id());
  EXPECT_EQ(shown, (std::vector<std::string>{
                       "del_unit_actor [0] second " + std::to_string(taken->id()), "se_speak [" + player + "] 0 sb050",
                       "log [" + player + "] second Picked up.", "log [" + player + "] second Left lying."}));
  // The cell is the pick-up's to store (here a stand-in that stores none), not the turn's.
  EXPECT_EQ(battle->player_cell, cell_before);
  sorvane::battle::bt_text_reset();
}

class FloorEvents : public Turn {
 protected:
  FloorEvents() {
    add_unit(data_test::unit(battle_test::race_a, 1));
    put_table("btFloor", 168,
              {row(race_header_id, {static_cast<float>(battle_test::race_a)}), row(spawn_floor_id, {4.0f})});
    sorvane::data::reset_record_tables();
    fresh();  // the units read their records from the tables just reloaded
    battle->floor->record = sorvane::data::find_floor_record(spawn_floor_id);
    battle->periodic = true;
  }
  // The floor's row with the spawn interval and a fixed limit.
  data_test::record_t row(std::int32_t id, const std::vector<float>& columns) const {
    return battle_test::floor_row(id, columns)
        .set<std::int16_t>(96, interval)
        .set<std::int8_t>(98, limit)
        .set<std::int8_t>(99, limit);
  }
  std::int16_t interval = 1;
  std::int8_t limit = 3;

  // btConfig 74, the living enemies allowed per room (0: left out, 1.0 by default).
  void living_cap_factor(double factor) {
    put_config([factor](vdl::writer_t& config) {
      if (factor <= 0.0) return;
      for (int i = 0; i < 74; ++i) config.put_int(0);
      config.put_double(factor);
    });
  }

  int spawned() const {
    int n = 0;
    for (const auto& order : out) n += dynamic_cast<const act::add_unit_actor_t*>(order.get()) != nullptr ? 1 : 0;
    return n;
  }
};

TEST_F(FloorEvents, ALimitOf3SpawnsWithThreeHostilesAndNotWithFour) {
  living_cap_factor(10.0);  // the living-enemy cap well above the floor's limit
  for (int i = 0; i < 3; ++i) foe("f" + std::to_string(i), {4 + i, 4});
  run_turn_pass(out, *hero, false, false);
  EXPECT_EQ(spawned(), 1) << "a count of 3 does not exceed 3";
  run_turn_pass(out, *hero, false, false);
  EXPECT_EQ(spawned(), 0) << "four hostiles";
}

// The periodic spawn keeps to the living-enemy cap, round-half-even of btConfig 74 times the rooms
// (one here), whatever the floor's limit allows.
TEST_F(FloorEvents, ThePeriodicSpawnStopsAtTheLivingEnemyCapOfTheRooms) {
  struct case_t {
    double factor;  // btConfig 74; 0: absent (1.0)
    int living;
    int expected;
  };
  const case_t cases[] = {{0.0, 0, 1}, {0.0, 1, 0}, {0.0, 3, 0}, {2.5, 1, 1}, {2.5, 2, 0}, {3.0, 2, 1}, {3.0, 3, 0}};
  for (const case_t& c : cases) {
    fresh();
    battle->floor->record = sorvane::data::find_floor_record(spawn_floor_id);
    battle->periodic = true;
    living_cap_factor(c.factor);
    for (int i = 0; i < c.living; ++i) foe("f" + std::to_string(i), {4 + i, 4});
    out.clear();
    run_turn_pass(out, *hero, false, false);
    EXPECT_EQ(spawned(), c.expected) << c.factor << " " << c.living;
  }
}

TEST_F(FloorEvents, TheIntervalTakesTheAlertFactorAndAHalvedIntervalOf1CountsAs1) {
  struct case_t {
    std::int16_t interval;
    float factor;  // 0: no alert
    bool halved;
    int expected;
  };
  const case_t cases[] = {{1, 0, false, 1}, {1, 0, true, 1},     {4, 0, true, 2},     {0, 0, false, 0},
                          {-3, 0, true, 0}, {5, 0.5f, false, 2}, {1, 0.1f, false, 1}, {3, 0.1f, true, 1}};
  for (const case_t& c : cases) {
    interval = c.interval;
    put_table("btFloor", 168, {row(spawn_floor_id, {4.0f})});
    sorvane::data::reset_record_tables();
    fresh();  // the battle's units read their records from the tables just reloaded
    battle->floor->record = sorvane::data::find_floor_record(spawn_floor_id);
    battle->general.alert.reset();
    if (c.factor != 0.0f) battle->general.alert = std::make_unique<alert_record_t>(alert_record_t{5, c.factor, 0});
    EXPECT_EQ(spawn_interval(*battle, c.halved), c.expected) << c.interval << " " << c.factor << " " << c.halved;
  }
}

TEST_F(FloorEvents, AFastPlayerWithAnIntervalOf1StillSpawnsEveryTurn) {
  // Both tables before the one reload: the player's passives are read from the tables it finds.
  put_passives({passive(data_test::player_id, 1, 27).set<std::int32_t>(16, 0)});
  put_table("btFloor", 168,
            {row(race_header_id, {static_cast<float>(battle_test::race_a)}), row(spawn_floor_id, {4.0f})});
  sorvane::data::reset_record_tables();
  fresh();
  battle->periodic = true;
  ASSERT_EQ(hero->check_passive_27_28(), 1);
  limit = 10;
  living_cap_factor(10.0);
  battle->floor->record = sorvane::data::find_floor_record(spawn_floor_id);
  for (int t = 0; t < 3; ++t) {
    run_turn_pass(out, *hero, false, false);
    EXPECT_EQ(spawned(), 1) << "turn " << t;
  }
}

TEST_F(FloorEvents, TheAlertEndsWhenItsCountdownReaches0AndTheEnemiesForgetTheirTrail) {
  battle->periodic = false;
  const auto a = foe("a", {6, 2});
  ai_of(*a).history = {12, 13};
  battle->general.alert = std::make_unique<alert_record_t>(alert_record_t{2, 1.0f, 0});
  run_turn_pass(out, *hero, false, false);
  ASSERT_TRUE(battle->general.alert);
  EXPECT_EQ(battle->general.alert->a, 1);
  EXPECT_EQ(ai_of(*a).history.size(), 2u);
  run_turn_pass(out, *hero, false, false);
  EXPECT_FALSE(battle->general.alert);
  EXPECT_TRUE(ai_of(*a).history.empty());
  bool shown = false;
  for (const std::string& line : describe(out)) shown = shown || line.rfind("show_alert", 0) == 0;
  EXPECT_TRUE(shown);
}

TEST_F(Turn, TheSecondCycleSelectionsStartFastUnitsAndSlowOnesThatHaveNotActed) {
  struct case_t {
    const char* what;
    std::int32_t race;
    bool acted;
    bool blocked;
    bool selected;
  };
  const case_t cases[] = {
      {"fast", fast_foe, true, false, true},
      {"slow, not acted", slow_foe, false, false, true},
      {"slow, acted", slow_foe, true, false, false},
      {"fast, blocked", fast_foe, false, true, false},
      {"plain", battle_test::ai_foe, false, false, false},
  };
  for (const case_t& c : cases) {
    fresh();
    const auto a = foe("a", {6, 2}, c.race);
    ai_t& ai = ai_of(*a);
    ai.acted.set(*a, c.acted);
    ai.moved_again = true;
    ai.cycle_blocked = c.blocked;
    std::set<std::int32_t> waiting{a->id(), hero->id()};
    const std::uint64_t serial = action_serial();
    EXPECT_FALSE(select_valets_for_phase(battle->units, waiting)) << c.what << ": no valet";
    EXPECT_EQ(select_enemies_for_phase(battle->units, waiting), c.selected) << c.what;
    EXPECT_EQ(waiting.count(a->id()), c.selected ? 0u : 1u) << c.what;
    EXPECT_EQ(waiting.count(hero->id()), 1u) << c.what;
    EXPECT_EQ(action_serial(), serial + (c.selected ? 1 : 0)) << c.what;
    EXPECT_EQ(ai.acted, c.acted && !c.selected) << c.what;
    EXPECT_TRUE(ai.moved_again) << c.what << ": kept through the reset";
  }
}

// An enemy that another enemy calls in during its turn does not act in the turn it arrives, nor in
// the same phase after its caller; it takes its place from the next turn on.
TEST_F(Turn, AnEnemyCalledInDuringTheTurnActsFromTheNextTurnOn) {
  foe("a", {6, 2});
  act::action_t shown;
  answer = [this, &shown](unit::unit_t& unit, act::order_list&) {
    if (name_of(unit) != "a" || named.size() > 1) return 1;
    const auto called = foe("c", {6, 4});
    auto user = target_t::make_for(unit.shared_unit());
    effect_row_t row{};
    make_builtin_record(row, 13, false);
    call_t effect(shown, *user, nullptr, effect_record_t(row.data()), effect_record_t());
    effect.system = battle.get();
    effect.present_called({called}, false, 1);
    return 1;
  };
  run_turn_pass(out, *hero, false, false);
  EXPECT_EQ(calls, (std::vector<std::string>{"a m0 s1 11"}));
  calls.clear();
  begin_player_turn(*battle);
  run_turn_pass(out, *hero, false, false);
  EXPECT_EQ(calls, (std::vector<std::string>{"a m0 s1 11", "c m0 s1 11"}));
}

TEST_F(Turn, TheUpkeepCollectionsLeaveOutSkippedAndTurnlessUnitsAndSortOutTheSlowOnes) {
  constexpr std::int32_t turnless_foe = 0x01000303;
  add_unit(data_test::unit(turnless_foe, 2).set<float>(44, 30.0f).set<std::uint8_t>(70, 0x02));
  sorvane::data::reset_record_tables();
  fresh();
  const auto v = valet("v", {3, 2});
  const auto a = foe("a", {6, 2}, fast_foe);
  const auto b = foe("b", {6, 3}, slow_foe);
  const auto c = foe("c", {6, 4});
  const auto skipping = foe("s", {6, 5});
  ai_of(*skipping).skip_turn.set(*skipping, true);
  foe("n", {5, 5}, turnless_foe);
  struct case_t {
    const char* what;
    void (*collect)(const unit_map_t&, unit_list_t&);
    unit_list_t expected;
  };
  const case_t plain[] = {{"valets", collect_valets, {v}}, {"enemies", collect_enemies, {a, b, c}}};
  for (const case_t& k : plain) {
    unit_list_t out;
    k.collect(battle->units, out);
    EXPECT_EQ(out, k.expected) << k.what;
  }
  unit_list_t main;
  unit_list_t slowed;
  collect_enemies_checked(battle->units, main, slowed);
  EXPECT_EQ(main, unit_list_t{a});
  EXPECT_EQ(slowed, unit_list_t{b});
  main.clear();
  slowed.clear();
  collect_valets_checked(battle->units, main, slowed);
  EXPECT_TRUE(main.empty()) << "a valet without passive 27 or 28";
  EXPECT_TRUE(slowed.empty());
}

TEST_F(Turn, StruckUnitsThatReactActFirstAtTheNextPhaseStepAndTheQueueIsFreed) {
  constexpr std::int32_t reacting_foe = 0x01000304;
  add_unit(data_test::unit(reacting_foe, 2).set<float>(44, 30.0f).set<std::uint8_t>(69, 0x40));
  sorvane::data::reset_record_tables();
  fresh();
  const auto a = foe("a", {6, 2});
  const auto r = foe("r", {6, 4}, reacting_foe);
  // The player's action strikes both; only the reacting one reacts, with mode 0 and stage 1 outside
  // the normal pass, and is then no candidate of its phase.
  const player_action_t strike = [&](act::order_list&, std::shared_ptr<act::action_t>&, FLICK_WEAPON&) {
    battle->history = std::make_unique<std::deque<std::int32_t>>(std::deque<std::int32_t>{a->id(), r->id(), 999});
    return true;
  };
  run_turn(out, *hero, strike, false, false);
  EXPECT_EQ(calls, (std::vector<std::string>{"r m0 s1 10", "a m0 s1 11"}));
  EXPECT_FALSE(battle->history);
}

// The use steps of the counters: each unit that counter-attacks is noted, and nothing is used.
struct noted_uses_t : battle_action_use_steps_t {
  int perform_action(unit::unit_t& unit, bool, context_t&, const void*, std::uint32_t, std::int32_t, act::order_list&,
                     std::shared_ptr<act::action_t>&) override {
    users.push_back(unit.id());
    return 1;
  }
  std::vector<std::int32_t> users;
};

// An area use that armed several counters leaves one pair to the turn: the last armed.
TEST_F(Turn, OfTheCountersAnAreaUseArmedTheLastPairCountersAlone) {
  constexpr std::int32_t countering_foe = 0x01000305;
  constexpr std::int32_t strike = 0x22000141;
  add_unit(data_test::unit(countering_foe, 2).set<float>(44, 30.0f));
  put_passives({passive(countering_foe, 1, 94).set<std::int32_t>(16, strike)});
  put("btRange", vdlc::compile(R"(document { "570425345": { "1": [0, [-1,-1], [0,-1], [1,-1]] } })"));
  sorvane::data::reset_range_table();
  put_table("btSkill", 84,
            {data_test::record_t(84, strike).set<std::int32_t>(12, 0x22000001).set<std::uint8_t>(80, 0x30)});
  sorvane::data::reset_record_tables();
  fresh();
  // Both reach the player from where they stand, facing north.
  const auto a = foe("a", {1, 3}, countering_foe);
  const auto b = foe("b", {3, 3}, countering_foe);
  a->dir = b->dir = 0;
  noted_uses_t uses;
  action_use_steps().Use(&uses);
  const player_action_t area = [&](act::order_list&, std::shared_ptr<act::action_t>&, FLICK_WEAPON&) {
    for (const auto& armed : {a, b}) {
      battle->counter_targets.push_back(armed);
      battle->counter_users.push_back(hero);
    }
    return true;
  };
  run_turn(out, *hero, area, false, false);
  action_use_steps().Use(nullptr);
  sorvane::data::reset_range_table();
  EXPECT_EQ(uses.users, std::vector<std::int32_t>{b->id()});
}

// The double use: each use through the slot makes the orders the test asks for.
class UseTwice : public Turn {
 protected:
  int perform(act::order_list& list, std::shared_ptr<act::action_t>& made, unit::unit_t& user, context_t&,
              const use_request_t& request) override {
    flags.push_back(request.flags);
    serials.push_back(action_serial());
    given_action.push_back(made != nullptr);
    const int n = per_use.empty() ? 1 : per_use.front();
    if (!per_use.empty()) per_use.erase(per_use.begin());
    for (int i = 0; i < n; ++i) {
      auto shown = std::make_shared<act::action_t>();
      shown->user.emplace(user, 0, 0);
      shown->evade_a = shown->evade_b = evaded;
      list.push_back(shown);
    }
    if (leave_action && n > 0 && !made) made = std::static_pointer_cast<act::action_t>(list.back());
    if (hurt_after_first) user.set_hp(0.0, false);
    return n >= 0 ? use_performed : use_not_performed;
  }
  std::vector<std::int32_t> kinds() const {
    std::vector<std::int32_t> out_kinds;
    for (const auto& order : out)
      if (const auto* made = dynamic_cast<const act::action_t*>(order.get())) out_kinds.push_back(made->motion_id);
    return out_kinds;
  }
  std::vector<std::uint8_t> flags;
  std::vector<std::uint64_t> serials;  // the action serial at each use
  std::vector<bool> given_action;      // whether each use was handed a presentation action
  std::vector<int> per_use;
  bool evaded = false;
  bool hurt_after_first = false;
  bool leave_action = false;  // a use leaves its presentation action to the turn
};

TEST_F(UseTwice, TheTwoHitsOfADoubleUseAreRelabelledOnlyWhenEachAddedOneAction) {
  struct case_t {
    const char* what;
    std::vector<int> per_use;
    bool evaded;
    std::vector<std::int32_t> kinds;
  };
  const std::int32_t basic = act::action_t::basic_motion;
  const case_t cases[] = {
      {"one and one", {1, 1}, false, {double_first, double_second}},
      {"both evaded", {1, 1}, true, {double_first_evaded, double_second}},
      {"two first", {2, 1}, false, {basic, basic, basic}},
      {"two second", {1, 2}, false, {double_first, basic, basic}},
  };
  context_t context(nullptr, nullptr, nullptr, {}, false);
  for (const case_t& c : cases) {
    per_use = c.per_use;
    evaded = c.evaded;
    flags.clear();
    hero->set_hp(30.0, true);
    run_turn(out, *hero, use_twice_action(*hero, context), false, false);
    EXPECT_EQ(kinds(), c.kinds) << c.what;
    EXPECT_EQ(flags, (std::vector<std::uint8_t>{0x5, 0x6})) << c.what;
  }
}

TEST_F(UseTwice, NoSecondUseAfterAFailureAFallOrABattleResult) {
  context_t context(nullptr, nullptr, nullptr, {}, false);
  per_use = {-1};
  run_turn(out, *hero, use_twice_action(*hero, context), false, false);
  EXPECT_EQ(flags, (std::vector<std::uint8_t>{0x5})) << "failed";

  flags.clear();
  per_use = {1, 1};
  hurt_after_first = true;
  run_turn(out, *hero, use_twice_action(*hero, context), false, false);
  EXPECT_EQ(flags, (std::vector<std::uint8_t>{0x5})) << "fell";

  flags.clear();
  per_use = {1, 1};
  hurt_after_first = false;
  hero->set_hp(30.0, true);
  sorvane::data::latest_result_item().get_mutable().result = 2;
  run_turn(out, *hero, use_twice_action(*hero, context), false, false);
  EXPECT_EQ(flags, (std::vector<std::uint8_t>{0x5})) << "decided";
}

// The second use of a double use is handed the presentation action the first left, so what it sets
// off is shown within that action.
TEST_F(UseTwice, TheSecondUseFollowsTheActionTheFirstLeft) {
  context_t context(nullptr, nullptr, nullptr, {}, false);
  per_use = {1, 1};
  leave_action = true;
  run_turn(out, *hero, use_twice_action(*hero, context), false, false);
  EXPECT_EQ(given_action, (std::vector<bool>{false, true}));
}

// Each turn entry adds one to the action serial before the player acts, and an entry that hands
// over to another adds one more.
TEST_F(UseTwice, EachEntryOnTheWayAddsOneToTheActionSerial) {
  std::array<std::uint8_t, 84> once_bytes{};
  std::array<std::uint8_t, 84> twice_bytes{};
  once_bytes[0] = twice_bytes[0] = 0x01;
  twice_bytes[78] = 0x80;
  const sorvane::data::skill_record_t once(once_bytes.data());
  const sorvane::data::skill_record_t twice(twice_bytes.data());
  struct case_t {
    const char* entry;
    std::function<void(context_t&)> run;
    const sorvane::data::skill_record_t* record;
    std::uint64_t steps;
  };
  const case_t cases[] = {
      {"use", [&](context_t& c) { run_turn_use(out, *hero, false, c); }, &once, 1},
      {"use twice", [&](context_t& c) { run_turn_use_twice(out, *hero, false, c); }, &twice, 1},
      {"action, once", [&](context_t& c) { run_turn_action(out, *hero, false, c); }, &once, 2},
      {"action, twice", [&](context_t& c) { run_turn_action(out, *hero, false, c); }, &twice, 2},
  };
  for (const case_t& c : cases) {
    serials.clear();
    per_use = {1, 1};
    hero->set_hp(30.0, true);
    context_t context = context_t::make_plain(c.record, 0, nullptr, false);
    const std::uint64_t before = action_serial();
    c.run(context);
    ASSERT_FALSE(serials.empty()) << c.entry;
    EXPECT_EQ(serials.front(), before + c.steps) << c.entry;
  }
}

}  // namespace
