// Miasma levels from the danger counter, and clearing the floor of traps and enemies.
#include <gtest/gtest.h>

#include "battle/logic/floor_clearing.h"
#include "battle/system/miasma.h"
#include "battle/text/bt_text.h"
#include "battle/unit/enemy_unit.h"
#include "battle/unit/lower.h"
#include "battle/unit/player_unit.h"
#include "battle_fixture.h"
#include "data/bt_config.h"
#include "vdlc/vdl_text.h"
#include "vlib/vdl_writer.h"

namespace {

using namespace sorvane;
using namespace sorvane::battle;
using namespace sorvane::battle::logic;
using namespace sorvane::battle::unit;

using battle_test::race;
constexpr std::int32_t trap_race = 0x01000300;   // kind 4
constexpr std::int32_t other_trap = 0x01000301;  // kind 5

// Sets up the texts and thresholds that check_miasma reads, then drives it through the battle's
// danger counter. Both tables are cached in global objects, so they are reset here and again in
// the destructor; otherwise one test's levels would carry over into another.
class Miasma : public battle_test::battle_test_t {
 protected:
  Miasma() {
    bt_text_reset();
    put("btText", vdlc::compile(R"(document {
      "2": { "232": "A faint miasma.", "233": "The miasma thickens.", "234": "The miasma covers all." }
    })"));
    // Three levels at 10, 20 and 30.
    vdl::writer_t config(vdl::writer_t::root_t::array);
    // The 49 zeros fill indices 0 to 48, so the number of levels, 3, lands at index 49 and the
    // thresholds 10, 20 and 30 at 50, 52 and 54.
    for (int i = 0; i < 49; ++i) config.put_int(0);
    for (const int value : {3, 10, 0, 20, 0, 30}) config.put_int(value);
    put("btConfig", config.close());
    // The reset comes after the new table is put in place, so that the next use reads that table
    // and not values held from before.
    bt_config_t::instance().reset();
  }
  ~Miasma() override {
    bt_text_reset();
    bt_config_t::instance().reset();
  }
  // Keeps only the log lines and the miasma display out of the recorded calls, in order, then
  // clears the record. Each call therefore reports just what happened since the one before it.
  std::vector<std::string> shown() {
    std::vector<std::string> out;
    for (const std::string& call : *maker.calls)
      if (call.rfind("log ", 0) == 0 || call == "show_miasma") out.push_back(call);
    maker.calls->clear();
    return out;
  }

  std::shared_ptr<system_t> battle = make();
};

// At 5 nothing is reached, and level 0 with its threshold 10 is remembered. The jump to 25 passes
// both 10 and 20 but shows the remembered first text. The check at 26 is silent and moves on to
// level 2 with threshold 30, so the second text is never shown. At 30 the last text appears and
// the flag is set.
TEST_F(Miasma, AJumpShowsTheRememberedLevelAndSkipsOne) {
  battle->danger = 5;
  check_miasma(*battle, false);
  EXPECT_TRUE(shown().empty());
  EXPECT_EQ(battle->danger_step, 10);
  EXPECT_EQ(battle->danger_level, 0);
  battle->danger = 25;
  check_miasma(*battle, false);
  EXPECT_EQ(shown(), (std::vector<std::string>{"log A faint miasma.", "show_miasma"}));
  EXPECT_EQ(battle->danger_mark, 25);
  battle->danger = 26;
  check_miasma(*battle, false);
  EXPECT_TRUE(shown().empty());
  EXPECT_EQ(battle->danger_step, 30);
  EXPECT_EQ(battle->danger_level, 2);
  EXPECT_FALSE(battle->danger_flag);
  battle->danger = 30;
  check_miasma(*battle, false);
  EXPECT_EQ(shown(), (std::vector<std::string>{"log The miasma covers all.", "show_miasma"}));
  EXPECT_TRUE(battle->danger_flag);
  EXPECT_EQ(battle->danger_shown, 30);
}

// The second argument marks a restore: the display is brought up without a log line. The levels
// passed are still taken into account, so reaching 30 afterwards logs the last text and not the
// first.
TEST_F(Miasma, ARestoreShowsThePassedLevelSilently) {
  battle->danger = 25;
  check_miasma(*battle, true);
  EXPECT_EQ(shown(), (std::vector<std::string>{"show_miasma"}));
  EXPECT_EQ(battle->danger_mark, 25);
  battle->danger = 30;
  check_miasma(*battle, false);
  EXPECT_EQ(shown(), (std::vector<std::string>{"log The miasma covers all.", "show_miasma"}));
  EXPECT_TRUE(battle->danger_flag);
}

TEST_F(Miasma, NoLevelsOrAMazeKind2FloorShowNothing) {
  // The maze kind sits in the upper 16 bits of the floor's kind. Although 40 is above the three
  // thresholds, such a floor shows nothing, yet danger_shown still follows the counter.
  battle->floor->kind = 2 << 16;
  battle->danger = 40;
  check_miasma(*battle, false);
  EXPECT_TRUE(shown().empty());
  EXPECT_EQ(battle->danger_shown, 40);
  battle->floor->kind = 0;
  // An empty array has no level count at all. The floor is ordinary again by now, so the missing
  // levels alone keep the miasma from showing.
  put("btConfig", vdl::writer_t(vdl::writer_t::root_t::array).close());
  bt_config_t::instance().reset();
  check_miasma(*battle, false);
  EXPECT_TRUE(shown().empty());
}

class FloorClearing : public battle_test::battle_test_t {
 protected:
  FloorClearing() {
    add_unit(data_test::unit(race, 2));
    add_unit(data_test::unit(trap_race, 4));
    add_unit(data_test::unit(other_trap, 5));
    set_player(data_test::player_id);
  }
  std::shared_ptr<enemy_unit_t> enemy(std::uint32_t type) {
    return battle_test::add_unit_of<enemy_unit_t>(*battle, race, type);
  }
  // The argument named kind is a unit id such as trap_race, used to look up the record; the kind 4
  // or 5 that decides about clearing comes from that record.
  std::shared_ptr<ltrap_t> trap(std::int32_t kind, int x) {
    auto t = std::make_shared<ltrap_t>(battle.get(), battle->next_object_id(), sorvane::data::find_unit_record(kind), x,
                                       2, 0);
    battle->lowers.add(t);
    return t;
  }

  std::shared_ptr<system_t> battle = make();
};

TEST_F(FloorClearing, OnlyKind4TrapsAreTaken) {
  trap(other_trap, 1);
  // The revision is compared to show that taking no trap leaves the list of floor objects
  // untouched, not merely the same size.
  const std::int32_t revision = battle->lowers.revision();
  EXPECT_TRUE(take_traps(*battle).empty());
  EXPECT_EQ(battle->lowers.revision(), revision);
  const auto a = trap(trap_race, 2);
  const auto b = trap(trap_race, 3);
  act::order_list list;
  // Clearing both removes the traps and appends their orders to the list. Of the three objects
  // only the kind 5 trap is left.
  clear_traps_play(*battle, list);
  ASSERT_EQ(list.size(), 2u);
  // One removal for each trap; their order follows the cells' keys, which this fixture's map leaves open.
  const auto removes = [&](std::size_t i, const std::shared_ptr<ltrap_t>& t) {
    return list[i]->describe().find(std::to_string(t->id())) != std::string::npos;
  };
  EXPECT_TRUE((removes(0, a) && removes(1, b)) || (removes(0, b) && removes(1, a)))
      << list[0]->describe() << " / " << list[1]->describe();
  EXPECT_EQ(battle->lowers.size(), 1u);
}

TEST_F(FloorClearing, BossesGoLastAsDefeatsTheOthersAsDepartures) {
  const auto pc = battle_test::add_unit_of<player_unit_t>(*battle, data_test::player_id, 0x1);
  // The boss, type 0x300, joins before the two ordinary enemies, so finding it last in the orders
  // can't come from the order of insertion.
  const auto boss = enemy(0x300);
  const auto first = enemy(0x100);
  const auto second = enemy(0x100);
  // The enemies leave the battle's units here, but the test's own pointers keep them alive, so
  // their ids can still be read for the expected text.
  const act::order_list list = clear_floor(*battle);
  ASSERT_EQ(battle->units.size(), 1u);  // the player stays
  EXPECT_EQ(battle->units.begin()->second, pc);
  // A death motion each, then the settlement: the cleared enemies leave as departures (reason 5),
  // the boss last as a defeat (reason 0).
  const auto departed = [](const std::shared_ptr<enemy_unit_t>& u) {
    const std::string id = std::to_string(u->id());
    return "dead_anime [" + id + "] " + id + " 0\ndead_to_hide [" + id + "] second " + id + " record " +
           std::to_string(race) + "\n";
  };
  const std::string b = std::to_string(boss->id());
  EXPECT_EQ(act::describe_orders(list), departed(first) + departed(second) + "dead_anime [" + b + "] " + b +
                                            " 0\ndead_to_hide [0] " + b + " record " + std::to_string(race) + "\n");
}

}  // namespace
