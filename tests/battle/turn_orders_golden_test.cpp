// Two turns of the sample game on a small floor, from the battle rules to the interface: the player
// (Ari) faces a weakened Slime with its valet (a Kobold) beside it, a second Slime waits across the
// room and a Mushroom (the sample's standing enemy) grows in a corner. Each turn is the player's
// upkeep (the valet's gauge) and the command's turn as one order vector: first an attack that kills
// the Slime (its fall, its log lines and the script's "kill" label), the other Slime's move and the
// markers; then a stand-still of the player while the Slime comes on. The Mushroom never steps. The
// orders are run on the recording double (every figure's animation with fixed times; the script
// runner played by the test, which logs the labels it starts), and the orders with the commands they
// started are compared with tests/battle/goldens/turn_orders.txt (SORVANE_UPDATE_GOLDENS=1 rewrites
// it). After each turn the grid of units by cell answers as a walk over the unit map, the fallen
// Slime gone from both.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "battle/act/action.h"
#include "battle/act/move.h"
#include "battle/act/order_run.h"
#include "battle/act/rule_orders.h"
#include "battle/logic/action_use.h"
#include "battle/logic/range_table.h"
#include "battle/logic/turn_upkeep.h"
#include "battle/logic/unit_operations.h"
#include "battle/text/bt_text.h"
#include "battle/turn/turn_entries.h"
#include "battle/unit/player_unit.h"
#include "battle/unit/valet_unit.h"
#include "data/record_tables.h"
#include "data/state/containers.h"
#include "data/state/dungeon.h"
#include "data/state/game_variables.h"
#include "data/state/player_records.h"
#include "floor_fixture.h"
#include "motion_fixture.h"
#include "text_golden.h"
#include "unit_grid_check.h"

namespace {

namespace act = sorvane::battle::act;
namespace unit = sorvane::battle::unit;
using cell_t = sorvane::horizontal_t<int>;

constexpr std::int32_t sample_player = 0x01000001;
constexpr std::int32_t sample_valet = 0x01000010;
constexpr std::int32_t sample_slime = 0x01000100;
constexpr std::int32_t sample_mushroom = 0x01000106;

// The interface of the golden: the recording double with the gauge and marker displays logged too.
class turn_interface_t final : public battle_test::timeline_interface_t {
 public:
  using timeline_interface_t::timeline_interface_t;

  node_ptr marker(const std::set<std::int32_t>& unit_ids) override {
    std::string ids;
    for (const std::int32_t id : unit_ids) ids += (ids.empty() ? "" : ",") + std::to_string(id);
    return recorded("marker", ids, {});
  }
  node_ptr change_valet_turn(std::int32_t valet, int turn, int turn_max) override {
    return recorded("change_valet_turn", battle_test::arguments_text(valet, turn, turn_max), {});
  }
  node_ptr update_valet(bool at_once) override {
    return recorded("update_valet", battle_test::arguments_text(at_once), {});
  }
};

// An order as a line; moves and stills name their unit, cell and direction.
std::string order_line(const act::order_t& order) {
  if (const auto* move = dynamic_cast<const act::move_t*>(&order))
    return "move " + std::to_string(move->unit) + " " + std::to_string(move->cell.x) + "," +
           std::to_string(move->cell.y) + "/" + std::to_string(move->direction);
  if (const auto* still = dynamic_cast<const act::still_t*>(&order))
    return "still " + std::to_string(still->unit) + " /" + std::to_string(still->direction);
  return order.describe();
}

class TurnOrdersGolden : public battle_test::battle_test_t {
 protected:
  TurnOrdersGolden() {
    use_sample_game_data();
    sorvane::data::reset_record_tables();
    sorvane::data::reset_range_table();
    sorvane::battle::bt_text_reset();
    act::drop_motions();
    sorvane::battle::logic::reseed_counter() = 0;
    sorvane::data::set_int_var(0, sample_player);
    sorvane::data::status().get_mutable().hp = 30.0;
    sorvane::data::latest_result_item().get_mutable().result = -1;
    ui.anime.l = 0.1;
    ui.anime.h = 0.3;
    ui.anime.d_prime = 0.5;
    ui.anime.total = 1.0;
    ui.top = {1.0f, 4.0f};
  }
  ~TurnOrdersGolden() override {
    sorvane::battle::bt_text_reset();
    sorvane::data::reset_range_table();
    act::drop_motions();
  }

  template <class Unit>
  std::shared_ptr<Unit> place(std::int32_t race, std::uint32_t type, cell_t at, int dir) {
    return battle_test::add_unit_of<Unit>(*battle, race, type, [&](unit::unit_make_t& m) {
      m.x = at.x;
      m.z = at.y;
      m.dir = dir;
    });
  }

  // Runs the drivers for the seconds in sub-steps of 0.01 s; after every sub-step the battle's script
  // runner starts the queued labels, in order.
  void run_with_scripts(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 100.0 + 0.5); ++i) {
      actors.now = (i + 1) * 0.01;
      sorvane::advancer::step_t s;
      s.dt = s.running_dt = 0.01;
      s.running = s.front = true;
      core.advancers().advance_all(s);
      auto& queue = scope.script_requests();
      while (!queue.empty()) {
        const sorvane::core::script_request_t request = queue.front();
        queue.pop_front();
        char time[32];
        std::snprintf(time, sizeof time, "%.2f", actors.now);
        actors.timeline.push_back(std::string(time) + " script " + request.label);
        if (request.start) request.start();
      }
    }
  }

  std::shared_ptr<sorvane::battle::system_t> battle = make();
  sorvane::core::core_t core;
  interface_test::test_layer_t layer;
  interface_test::test_scope_t scope;
  turn_interface_t ui{core, layer, scope, nullptr};
  battle_test::recording_actors_t actors{*ui.impl};
};

TEST_F(TurnOrdersGolden, AnAttackThatKillsThenAStandStill) {
  battle_test::put_floor(*battle, {{
                                       "##########",
                                       "#11111111#",
                                       "#11111111#",
                                       "#11111111#",
                                       "#11111111#",
                                       "#11111111#",
                                       "#11111111#",
                                       "##########",
                                   },
                                   {}});
  const auto player = place<unit::player_unit_t>(sample_player, 0x1, {2, 3}, 2);
  sorvane::data::valets_mutable()[sample_valet].id = sample_valet;
  sorvane::data::active_valets().get_mutable().insert(sample_valet);
  unit::unit_make_t made = battle_test::make_of(*battle, sample_valet, 0x2);
  made.valet_place = 0;
  made.x = 2;
  made.z = 4;
  made.dir = 2;
  const auto valet = std::make_shared<unit::valet_unit_t>(made);
  battle->insert_unit(valet);
  battle->party[0] = valet;
  battle->party_slot[valet->id()] = valet->valet;
  sorvane::data::current_valet_slot().id = sample_valet;
  sorvane::data::current_valet_slot().set_gauge_size(20);
  const auto weak = place<unit::enemy_unit_t>(sample_slime, 0x100, {3, 3}, 6);
  weak->set_hp(3.0, false);
  const auto far = place<unit::enemy_unit_t>(sample_slime, 0x100, {7, 1}, 6);
  const auto mushroom = place<unit::enemy_unit_t>(sample_mushroom, 0x100, {7, 6}, 6);

  std::string text = "units: player " + std::to_string(player->id()) + ", valet " + std::to_string(valet->id()) +
                     ", slimes " + std::to_string(weak->id()) + " and " + std::to_string(far->id()) + ", mushroom " +
                     std::to_string(mushroom->id()) + "\n";
  // One turn: the player's upkeep, then the command's turn, as the scene plays them.
  const auto turn = [&](const std::string& command, const std::function<void(act::order_list&)>& run_command) {
    act::order_list orders = sorvane::battle::logic::begin_player_turn(*battle);
    sorvane::battle::logic::begin_step(player.get());
    act::order_list played;
    run_command(played);
    orders.insert(orders.end(), played.begin(), played.end());
    text += command + "\norders\n";
    for (const auto& order : orders) text += "  " + (order ? order_line(*order) : std::string("null")) + "\n";
    actors.timeline.clear();
    act::run_orders(ui, orders);
    run_with_scripts(3.0);
    text += "commands\n";
    for (const std::string& line : actors.timeline) text += "  " + line + "\n";
  };
  turn("attack", [&](act::order_list& out) { sorvane::battle::logic::run_turn_attack(out, *player, false); });
  EXPECT_LT(weak->hp(), 1.0);
  EXPECT_TRUE(battle_test::grid_agrees_with_walk(*battle)) << "after the kill";
  turn("still", [&](act::order_list& out) { sorvane::battle::logic::run_turn_still(out, *player, false, 2); });
  EXPECT_EQ(mushroom->x, 7);
  EXPECT_EQ(mushroom->z, 6);
  EXPECT_TRUE(battle_test::grid_agrees_with_walk(*battle)) << "after the enemies' moves";
  battle_test::expect_text_golden("turn_orders.txt", text);
}

// The sample's Kobold beside Ari strikes the Slime before it while Ari's step marked no unit: the
// valet's attacks stay among its choices when it walks beside the player.
TEST_F(TurnOrdersGolden, TheValetBesideThePlayerStrikesWhileTheStepMarkedNoUnit) {
  battle_test::put_floor(*battle, {{
                                       "########",
                                       "#111111#",
                                       "#111111#",
                                       "#111111#",
                                       "#111111#",
                                       "########",
                                   },
                                   {}});
  const auto player = place<unit::player_unit_t>(sample_player, 0x1, {2, 2}, 4);
  sorvane::data::valets_mutable()[sample_valet].id = sample_valet;
  sorvane::data::active_valets().get_mutable().insert(sample_valet);
  unit::unit_make_t made = battle_test::make_of(*battle, sample_valet, 0x2);
  made.valet_place = 0;
  made.x = 3;
  made.z = 2;
  made.dir = 4;
  const auto valet = std::make_shared<unit::valet_unit_t>(made);
  battle->insert_unit(valet);
  battle->party[0] = valet;
  battle->party_slot[valet->id()] = valet->valet;
  const auto slime = place<unit::enemy_unit_t>(sample_slime, 0x100, {3, 3}, 0);
  slime->set_hp(100.0, false);

  sorvane::battle::logic::begin_step(player.get());
  act::order_list orders;
  sorvane::battle::logic::run_turn_still(orders, *player, false, 2);
  EXPECT_TRUE(player->step_ids.empty());
  bool valet_struck = false;
  for (const auto& order : orders)
    if (const auto* action = dynamic_cast<const act::action_t*>(order.get()))
      valet_struck = valet_struck || (action->user && action->user->unit == valet->id());
  EXPECT_TRUE(valet_struck);
  EXPECT_LT(slime->hp(), 100.0);
}

}  // namespace
