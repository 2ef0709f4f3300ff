// Whole turns on a generated floor: the party (the player and two valets) placed by the floor's own
// rules, ten random enemies that strike the cell ahead, and 100 player commands (moves, stand-stills,
// attacks, passes) drawn from a fixed seed, each after the player's turn start. With the clocks standing and the enemy
// reseed counter at 0, the turns' order lists equal tests/battle/goldens/turns.txt (SORVANE_UPDATE_GOLDENS=1 rewrites
// it), and a second battle from the same seeds and the same saved game state gives the same lists. After
// every turn the grid of units by cell answers as a walk over the unit map.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "ai_fixture.h"
#include "battle/act/move.h"
#include "battle/logic/action_use.h"
#include "battle/logic/range_table.h"
#include "battle/logic/turn_upkeep.h"
#include "battle/logic/unit_operations.h"
#include "battle/system/floor_entry.h"
#include "battle/system/party_queries.h"
#include "battle/system/race_distributer.h"
#include "battle/system/random_spawn.h"
#include "battle/system/unit_spawn.h"
#include "battle/text/bt_text.h"
#include "battle/turn/turn_entries.h"
#include "core/random/xorshift.h"
#include "data/record_tables.h"
#include "data/state/containers.h"
#include "data/state/game_variables.h"
#include "unit_grid_check.h"
#include "vdlc/vdl_text.h"

namespace {

using namespace sorvane::battle;
using namespace sorvane::battle::logic;
using sorvane::unset_int;

constexpr std::int32_t generated_floor_id = 0x24000001;
using battle_test::floor_row;

// An order as a line; a move names its unit, cell and direction.
std::string describe(const act::order_t* order) {
  if (order == nullptr) return "null";
  if (const auto* move = dynamic_cast<const act::move_t*>(order))
    return "move " + std::to_string(move->unit) + " " + std::to_string(move->cell.x) + "," +
           std::to_string(move->cell.y) + "/" + std::to_string(move->direction);
  return order->describe();
}

class TurnsGolden : public battle_test::striking_foes_test_t {
 protected:
  TurnsGolden() {
    put_table(
        "btFloor", 168,
        {floor_row(race_header_id, {static_cast<float>(battle_test::ai_foe)}), floor_row(generated_floor_id, {1.0f})});
    sorvane::data::reset_record_tables();
  }
  // One battle from the fixed seeds: a line per command, then the orders of its turn one a line. The
  // check, when given, runs after the party is placed and the enemies spawned, and after each turn.
  std::string play(const std::function<void(const std::string&)>& check = nullptr) {
    reseed_counter() = 0;
    for (const std::int32_t v : {data_test::valet_a, data_test::valet_b}) {
      sorvane::data::valets_mutable()[v].id = v;
      sorvane::data::active_valets().get_mutable().insert(v);
    }
    sorvane::data::set_int_var(6, 1);
    sorvane::data::set_int_var(7, generated_floor_id);
    sorvane::data::set_int_var(18, 3);
    for (int v = 8; v <= 11; ++v) sorvane::data::set_int_var(v, 0x1234567 * v);
    sorvane::data::latest_result_item().get_mutable().result = -1;
    battle.reset();  // the first battle ends before the next begins
    battle = make();
    EXPECT_TRUE(load_stratum(*battle, false));
    EXPECT_TRUE(place_party(*battle, data_test::player_id, {unset_int, unset_int}, -1).made);
    EXPECT_EQ(spawn_random_enemies(*battle, {unset_int, unset_int}, 4, 10, true, 0.0).size(), 10u);
    const std::shared_ptr<unit::player_unit_t> pc = player(*battle);
    EXPECT_TRUE(pc);
    if (!pc) return {};
    EXPECT_EQ(battle->party.size(), 2u);
    sorvane::data::status().get_mutable().hp = 200.0;
    if (check) check("set-up");

    std::ostringstream text;
    sorvane::Xorshift::xorshift_t<32> commands(0x5EED1234u);
    for (int n = 0; n < 100 && pc->hp() >= 1.0 && sorvane::data::latest_result().result == -1; ++n) {
      const std::uint32_t draw = commands.next() % 16;
      // What the scene plays before it waits for the command: the player's turn start.
      for (const auto& order : begin_player_turn(*battle)) text << "  " << describe(order.get()) << "\n";
      act::order_list orders;
      begin_step(pc.get());
      if (draw < 8) {
        text << "move " << draw;
        run_turn_move(orders, *pc, false, static_cast<std::int32_t>(draw));
      } else if (draw < 10) {
        text << "still " << (draw - 8) * 4;
        run_turn_still(orders, *pc, false, static_cast<std::int32_t>(draw - 8) * 4);
      } else if (draw < 13) {
        text << "attack";
        run_turn_attack(orders, *pc, false);
      } else {
        text << "pass";
        run_turn_pass(orders, *pc, false, false);
      }
      text << " -> " << pc->x << "," << pc->z << " hp " << pc->hp() << " step " << battle->step << " turn "
           << battle->turn << "\n";
      for (const auto& order : orders) text << "  " << describe(order.get()) << "\n";
      if (check) check("command " + std::to_string(n));
    }
    for (const auto& [id, u] : battle->units)
      if (u) text << std::hex << id << std::dec << " at " << u->x << "," << u->z << " hp " << u->hp() << "\n";
    return text.str();
  }
};

TEST_F(TurnsGolden, AHundredCommandsOnAGeneratedFloorGiveTheStoredOrdersTwice) {
  const auto start = save();  // the game state the second battle starts from again
  const std::string first = play();
  const std::string path = std::string(SORVANE_SOURCE_DIR) + "/tests/battle/goldens/turns.txt";
  if (std::getenv("SORVANE_UPDATE_GOLDENS") != nullptr) std::ofstream(path, std::ios::binary) << first;
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << path << " is missing (SORVANE_UPDATE_GOLDENS=1 writes it)";
  std::ostringstream golden;
  golden << in.rdbuf();
  EXPECT_EQ(first, golden.str());
  battle.reset();
  ASSERT_TRUE(load(start));
  EXPECT_EQ(play(), first);
}

// The party's and the enemies' moves, the valets' swaps and the spawns of the floor events all keep
// the grid of units by cell as a walk over the unit map finds them.
TEST_F(TurnsGolden, TheUnitGridAnswersAsAWalkAfterEveryTurn) {
  int checks = 0;
  play([this, &checks](const std::string& step) {
    ++checks;
    EXPECT_TRUE(battle_test::grid_agrees_with_walk(*battle)) << step;
  });
  EXPECT_GT(checks, 50);
}

}  // namespace
