#include "battle/scene/main.h"

#include "battle/act/order_run.h"
#include "battle/logic/action_use.h"
#include "battle/logic/proximity_hiding.h"
#include "battle/logic/proximity_walks.h"
#include "battle/scene/scene_state.h"
#include "battle/system/party_queries.h"
#include "battle/system/system.h"
#include "battle/turn/turn_entries.h"
#include "battle/unit/npc_unit.h"
#include "battle/unit/player_unit.h"

namespace sorvane::battle {

std::uint8_t& state_dirty() {
  static std::uint8_t dirty = 0;
  return dirty;
}

main_t::main_t(system_t& battle) : system(&battle), interface(battle.interface.get()) {}

void main_t::handle(std::int32_t kind, inputter::state_t& input, const std::function<void(act::order_list&)>& turn) {
  {
    const std::shared_ptr<unit::player_unit_t> pc = player(*system);
    logic::begin_step(pc.get());
  }
  act::order_list orders;
  turn(orders);
  state_dirty() = 1;
  if (interface != nullptr) act::run_orders(*interface, orders);
  last_action = kind;
  action_streak = 0;
  if (kind == command_pass) {
    system->state().zero_step = 1;
  } else {
    input.fresh = 0;
    if (after_action) after_action(input);
  }
  core::stepping::core_t::boost_advance(*system, command_boost);
}

void main_t::on_move(unit::unit_t& unit, bool turn_flag, inputter::state_t& input, std::int32_t direction) {
  handle(command_move, input,
         [&](act::order_list& orders) { logic::run_turn_move(orders, unit, turn_flag, direction); });
}

void main_t::on_still(unit::unit_t& unit, bool turn_flag, inputter::state_t& input, std::int32_t direction) {
  handle(command_still, input,
         [&](act::order_list& orders) { logic::run_turn_still(orders, unit, turn_flag, direction); });
}

void main_t::on_attack(unit::unit_t& unit, bool turn_flag, inputter::state_t& input, std::uint8_t /*value*/) {
  handle(command_attack, input, [&](act::order_list& orders) { logic::run_turn_attack(orders, unit, turn_flag); });
}

void main_t::on_action(unit::unit_t& unit, bool turn_flag, inputter::state_t& input, logic::context_t& context) {
  handle(command_use, input,
         [&](act::order_list& orders) { logic::run_turn_action(orders, unit, turn_flag, context); });
}

void main_t::on_pass(unit::unit_t& unit, bool turn_flag, inputter::state_t& input, std::uint8_t catch_up) {
  handle(command_pass, input,
         [&](act::order_list& orders) { logic::run_turn_pass(orders, unit, turn_flag, catch_up != 0); });
}

void main_t::proximity_pass(act::order_list& orders, unit::unit_t& player) {
  logic::for_each_watched([&orders, &player](unit::npc_unit_t& npc) {
    npc.watch_proximity();
    const std::int32_t state = logic::proximity_state(npc, true);
    if (state == 1) logic::hide_near_player(npc, orders, &player);
    if (state == 2) logic::show_after_leave(npc, orders, true, false);
  });
}

}  // namespace sorvane::battle
