// The player's plain attack on the enemy in front of it, on a floor of one room, used the way the
// player uses it: one presentation action with its damage line, the enemy hit and its HP lowered by
// the attack value, and of the dungeon's random streams only the drain stream stepped once.
#include <gtest/gtest.h>

#include <array>

#include "battle/act/action.h"
#include "battle/act/order_run.h"
#include "battle/logic/action_use.h"
#include "battle/logic/context.h"
#include "battle/logic/dungeon_streams.h"
#include "battle/logic/range_table.h"
#include "battle/services/battle_services.h"
#include "battle/text/bt_text.h"
#include "battle/unit/enemy_unit.h"
#include "battle/unit/player_unit.h"
#include "battle_fixture.h"
#include "core/random/xorshift.h"
#include "data/record_tables.h"
#include "data/state/dungeon.h"
#include "data/state/game_variables.h"
#include "data/state/player_records.h"
#include "order_run_fixture.h"
#include "stratum/stratum.h"
#include "vdlc/vdl_text.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::logic;

constexpr std::int32_t slime = 0x01000100;
constexpr std::int32_t speaking_slime = 0x01000101;     // speaks its reactions: byte 70 bit 0x20
constexpr std::int32_t strike = 0x22000100;             // the plain attack, type 1
constexpr std::int32_t strike_row = strike | 0x800000;  // its damage row, type 2
constexpr std::int32_t ahead_range = 0x22000001;        // the cell ahead
constexpr std::int32_t aimed_cell_area = 0x220000f1;
constexpr float strike_power = 12.0f;

class PlainAttack : public battle_test::battle_test_t {
 protected:
  explicit PlainAttack(std::int32_t foe_race = slime) {
    bt_text_reset();
    put("btText", vdlc::compile(R"(document {
      "1": { "16777217": "Ari", "16777472": "Slime" }
      "2": { "23": "<unit> takes <num> damage." }
    })"));
    put("btRange", vdlc::compile(R"(document {
      "570425345": { "1": [0, [0,-1], [1,-1]] }
      "570425585": { "1": [0, [0,0]] }
    })"));
    sorvane::data::reset_range_table();
    add_unit(data_test::unit(slime, 2).set<float>(44, 40.0f));
    add_unit(data_test::unit(speaking_slime, 2).set<float>(44, 40.0f).set<std::uint8_t>(70, 0x20));
    put_table("btSkill", 84,
              {data_test::record_t(84, strike)
                   .set<std::int32_t>(12, ahead_range)
                   .set<std::int32_t>(16, aimed_cell_area)
                   .set<std::int32_t>(28, 1)
                   .set<std::uint8_t>(80, 0x20),  // opponents
               data_test::record_t(84, strike_row)
                   .set<std::int32_t>(28, 2)
                   .set<std::uint8_t>(32, 0x10 | 0x01)  // fixed base, class bit 0
                   .set<float>(52, 1.0f)
                   .set<float>(56, strike_power)
                   .set<float>(60, 1.0f)
                   .set<std::int32_t>(68, -1)});
    sorvane::data::reset_record_tables();
    sorvane::data::status().get_mutable().hp = 30.0;
    sorvane::data::set_int_var(0, data_test::player_id);

    battle->stratum = std::make_unique<sorvane::stratum::stratum_t>();
    EXPECT_TRUE(battle->stratum->make_single_room_floor({5, 5}, nullptr, nullptr));
    const sorvane::horizontal_t<int> cell = first_room_cell();
    hero = std::make_shared<unit::player_unit_t>(placed(data_test::player_id, 0x1, cell.x, cell.y + 1));
    battle->insert_unit(hero);
    hero->dir = 0;  // facing north, the enemy ahead
    foe = std::make_shared<unit::enemy_unit_t>(placed(foe_race, 0x100, cell.x, cell.y));
    battle->insert_unit(foe);
  }
  ~PlainAttack() override {
    bt_text_reset();
    sorvane::data::reset_range_table();
  }

  sorvane::horizontal_t<int> first_room_cell() const {
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x)
        if (battle->stratum->room_of_cell(sorvane::stratum::to_grid_no({x, y})) >= 0) return {x, y};
    return {0, 0};
  }
  unit::unit_make_t placed(std::int32_t race, std::uint32_t type, int x, int z) {
    unit::unit_make_t m = battle_test::make_of(*battle, race, type);
    m.x = x;
    m.z = z;
    return m;
  }

  std::shared_ptr<system_t> battle = make();
  std::shared_ptr<unit::player_unit_t> hero;
  std::shared_ptr<unit::enemy_unit_t> foe;
};

// A use outside the AI hands its user record the turn as its mode (its refresh of conditions) and a
// clear flag (no pause after turning).
TEST_F(PlainAttack, TheUsersRecordCarriesTheTurnAsItsMode) {
  const sorvane::data::skill_record_t main = sorvane::data::find_skill_record_by_id(strike);
  ASSERT_TRUE(main);
  for (const bool turned : {false, true}) {
    context_t context = context_t::make_plain(&main, 0, nullptr, false);
    act::order_list orders;
    EXPECT_EQ(use_action(orders, *hero, context, nullptr, 0, turned), 1) << turned;
    std::shared_ptr<act::action_t> made;
    for (const auto& order : orders)
      if (auto action = std::dynamic_pointer_cast<act::action_t>(order)) made = action;
    ASSERT_TRUE(made && made->user) << turned;
    EXPECT_EQ(made->user->pause_after_turn, 0) << turned;
    EXPECT_EQ(made->user->refresh_conditions & 0xFF, turned ? 1 : 0) << turned;
  }
}

TEST_F(PlainAttack, ThePlayersStrikeHitsTheEnemyAheadWithOneDamageLine) {
  const sorvane::data::skill_record_t main = sorvane::data::find_skill_record_by_id(strike);
  ASSERT_TRUE(main);
  context_t context = context_t::make_plain(&main, 0, nullptr, false);
  const std::array<std::uint32_t, 24> before = sorvane::data::dungeon().get().streams;

  act::order_list orders;
  EXPECT_EQ(use_action(orders, *hero, context, nullptr, 0, false), 1);

  // One presentation action.
  std::shared_ptr<act::action_t> made;
  int actions = 0;
  for (const auto& order : orders) {
    if (auto action = std::dynamic_pointer_cast<act::action_t>(order)) {
      made = action;
      ++actions;
    }
  }
  ASSERT_EQ(actions, 1);
  // The enemy hit, its HP lowered by the attack value (a fixed 12: no defence against a plain
  // attack's row, every scale 1).
  const act::subject_t* subject = nullptr;
  for (const act::subject_t& s : made->targets)
    if (s.unit == foe->id()) subject = &s;
  ASSERT_NE(subject, nullptr);
  EXPECT_EQ(subject->hit, 2);
  EXPECT_EQ(foe->hp(), 40.0 - strike_power);
  // Its damage line, once.
  std::vector<std::string> lines;
  for (const auto& suborder : made->suborders()) {
    const std::string text = suborder->describe();
    if (text.rfind("show_log", 0) == 0) lines.push_back(text);
  }
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Slime[] takes 12 damage."), std::string::npos) << lines[0];

  // The streams: no miss, sure-kill, critical or confusion draws; the HP drain's one step.
  std::array<std::uint32_t, 24> expected = before;
  const auto drain = static_cast<std::size_t>(dungeon_stream::drain) - 1;
  sorvane::Xorshift::xorshift_t<32>::step(expected[drain]);
  EXPECT_EQ(sorvane::data::dungeon().get().streams, expected);
}

TEST_F(PlainAttack, ItsOrdersRunOnTheBattlesInterfaceAfterTheUnitsCommandsBeside) {
  const sorvane::data::skill_record_t main = sorvane::data::find_skill_record_by_id(strike);
  ASSERT_TRUE(main);
  context_t context = context_t::make_plain(&main, 0, nullptr, false);
  act::order_list orders;
  ASSERT_EQ(use_action(orders, *hero, context, nullptr, 0, false), 1);

  battle_test::order_bench_t bench;
  const std::string hero_id = std::to_string(hero->id()), foe_id = std::to_string(foe->id());
  // The enemy still reels from an earlier hit beside the chains; the player's primary command does
  // not hold a first action up, which waits for the units' secondary commands.
  bench.hold(bench.impl.secondary, foe->id(), "reeling");
  bench.hold(bench.impl.primary, hero->id(), "standing");
  act::run_orders(bench.ui, orders);
  bench.step();
  bench.step();
  bench.actors.release("footer " + foe_id + " reeling");
  bench.step();

  // The composer begins the action there: the user's animation on the action's own chain, its turn
  // beside it.
  EXPECT_EQ(bench.actors.timeline, (std::vector<std::string>{"0.00 secondary footer " + foe_id + " reeling",
                                                             "0.00 primary footer " + hero_id + " standing",
                                                             "0.30 primary passive " + hero_id + " ATTACK0 1 0",
                                                             "0.30 secondary turn_actor " + hero_id + " 0 0 0"}));
}

class SpeakingFoe : public PlainAttack {
 protected:
  SpeakingFoe() : PlainAttack(speaking_slime) {}
};

// The struck enemy speaks its "attacked" line (12) when the orders run.
TEST_F(SpeakingFoe, TheStruckEnemySaysItsAttackedLine) {
  const sorvane::data::skill_record_t main = sorvane::data::find_skill_record_by_id(strike);
  ASSERT_TRUE(main);
  context_t context = context_t::make_plain(&main, 0, nullptr, false);
  act::order_list orders;
  ASSERT_EQ(use_action(orders, *hero, context, nullptr, 0, false), 1);

  battle_test::order_bench_t bench;
  bench.actors.hold.clear();
  act::run_orders(bench.ui, orders);
  for (int i = 0; i < 40; ++i) bench.step();
  int said = 0;
  for (const std::string& line : bench.actors.timeline) said += line.find("speak_consumed") != std::string::npos;
  EXPECT_EQ(said, 1);
}

}  // namespace
