// The condition advance of units: the passive-28 counter, and the player's floor clock (danger,
// variable 32, trap countdowns, global conditions) with what the condition step presents of it.
#include "battle/logic/condition_advance.h"

#include <gtest/gtest.h>

#include "battle/logic/condition_step.h"
#include "battle/logic/records.h"
#include "battle/unit/enemy_unit.h"
#include "battle/unit/lower.h"
#include "battle/unit/player_unit.h"
#include "battle_fixture.h"
#include "data/state/game_variables.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::logic;
using namespace sorvane::battle::unit;

using battle_test::race;
constexpr std::int32_t slow_race = 0x01000201;  // passive 28 with value 0: every other turn lost
constexpr std::int32_t trap_kind = 0x01000300;

// A player whose condition advance reports what the test sets.
class reported_player_t final : public player_unit_t {
 public:
  using player_unit_t::player_unit_t;
  std::unique_ptr<advance_conditions_result_t> advance_conditions() override {
    auto result = std::make_unique<advance_conditions_result_ex>();
    result->globals_expired = true;
    result->markers = 0xAu;
    result->message_flag = 1;
    result->traps_expired = true;
    result->traps_gone = gone;
    return result;
  }
  std::vector<std::shared_ptr<ltrap_t>> gone;
};

class ConditionAdvance : public battle_test::battle_test_t {
 protected:
  ConditionAdvance() {
    add_unit(data_test::unit(race, 2));
    add_unit(data_test::unit(slow_race, 2));
    add_unit(data_test::unit(trap_kind, 4));
    put_passives({data_test::passive(slow_race, 1, 28)});
    set_player(data_test::player_id);
  }
  std::shared_ptr<enemy_unit_t> enemy(std::int32_t kind) {
    return battle_test::add_unit_of<enemy_unit_t>(*battle, kind, 0x100);
  }
  std::shared_ptr<player_unit_t> add_player() {
    return battle_test::add_unit_of<player_unit_t>(*battle, data_test::player_id, 0x1);
  }
  std::shared_ptr<ltrap_t> trap(int x, std::int32_t count) {
    auto t = std::make_shared<ltrap_t>(battle.get(), battle->next_object_id(),
                                       sorvane::data::find_unit_record(trap_kind), x, 3, 0);
    t->rem = count;
    battle->lowers.add(t);
    return t;
  }

  std::shared_ptr<system_t> battle = make();
};

TEST_F(ConditionAdvance, Passive28AlternatesTheCounter) {
  const auto slow = enemy(slow_race);
  const auto plain = enemy(race);
  std::vector<std::int32_t> counts;
  for (int turn = 0; turn < 4; ++turn) {
    slow->advance_conditions();
    plain->advance_conditions();
    counts.push_back(log_of(*slow).passive28_count);
    EXPECT_EQ(log_of(*plain).passive28_count, 0);
  }
  EXPECT_EQ(counts, (std::vector<std::int32_t>{-1, 0, -1, 0}));
}

TEST_F(ConditionAdvance, TrapCountsRunDownAndRunOut) {
  const auto pc = add_player();
  const auto once = trap(1, 1);
  const auto twice = trap(2, 2);
  const auto lasting = trap(3, ltrap_t::unlimited);
  const std::int32_t revision = battle->lowers.revision();
  const std::int32_t danger = battle->danger;
  const std::int32_t advances = sorvane::data::get_variable(32);

  const auto result = advance_player_conditions(*pc);
  EXPECT_EQ(battle->danger, danger + 1);
  EXPECT_EQ(sorvane::data::get_variable(32), advances + 1);
  EXPECT_TRUE(result->traps_expired);
  ASSERT_EQ(result->traps_gone.size(), 1u);
  EXPECT_EQ(result->traps_gone[0], once);
  ASSERT_EQ(result->traps_running.size(), 1u);
  EXPECT_EQ(result->traps_running[0], twice);
  EXPECT_EQ(twice->rem, 1);
  EXPECT_EQ(lasting->rem, ltrap_t::unlimited);
  EXPECT_EQ(battle->lowers.size(), 2u);
  EXPECT_NE(battle->lowers.revision(), revision);

  // The step presents the gone trap's removal and the running one's footer.
  act::order_list list;
  twice->rem = 2;
  const auto again = trap(4, 1);
  condition_step(list, *pc, nullptr);
  const std::string shown = act::describe_orders(list);
  EXPECT_NE(shown.find("del_unit_actor [" + std::to_string(pc->id()) + "] second " + std::to_string(again->id())),
            std::string::npos)
      << shown;
  EXPECT_NE(shown.find("footer"), std::string::npos) << shown;
}

TEST_F(ConditionAdvance, GlobalConditionsRunOutTogether) {
  const auto pc = add_player();
  battle->general.gacnd = {{0, 0x2u}, {1, 0x4u}, {0, 0x8u}};
  battle->general.recombine();
  const auto first = advance_player_conditions(*pc);
  EXPECT_TRUE(first->globals_expired);
  EXPECT_EQ(first->markers, 0xEu);  // every entry as it stood before the first removal
  ASSERT_EQ(battle->general.gacnd.size(), 1u);
  EXPECT_EQ(battle->general.gacnd[0].first, 0);
  EXPECT_EQ(battle->general.combined(), 0x4);
  // 0 turns left runs out at the next advance.
  const auto second = advance_player_conditions(*pc);
  EXPECT_TRUE(second->globals_expired);
  EXPECT_EQ(second->markers, 0x4u);
  EXPECT_EQ(battle->general.combined(), 0);
  const auto third = advance_player_conditions(*pc);
  EXPECT_FALSE(third->globals_expired);
}

// The texts are empty in this fixture: the lines of the markers going are left out, the flagged line
// and the gone trap's line are still made.
TEST_F(ConditionAdvance, TheStepMakesTheFlaggedAndTrapLinesEvenWithoutATextButNotTheMarkerLines) {
  const auto pc = battle_test::add_unit_of<reported_player_t>(*battle, data_test::player_id, 0x1);
  const auto gone = trap(1, 1);
  pc->gone = {gone};
  act::order_list list;
  condition_step(list, *pc, nullptr);
  std::vector<std::string> kinds;
  for (const auto& order : list) {
    const std::string text = order->describe();
    kinds.push_back(text.substr(0, text.find(' ')));
  }
  EXPECT_EQ(kinds, (std::vector<std::string>{"upd_marker", "log", "del_unit_actor", "log"}))
      << act::describe_orders(list);
}

}  // namespace
