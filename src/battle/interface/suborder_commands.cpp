// The commands of an action's sub-orders and of the death orders: the script queue's wait, the
// release of a list, the actors' deaths, offsets, hugs, looks, removal effects and markers, the
// level-up effect and consumed speech (handed to the battle actors' service when a driver starts
// them), and the cockpit's level and valet-turn gauges.
#include <string>

#include "battle/interface/battle_interface.h"
#include "battle/interface/cockpit.h"
#include "battle/interface/command_text.h"
#include "battle/interface/pc_drawer.h"
#include "battle/interface/vl_drawer.h"
#include "battle/interface/waits.h"

namespace sorvane::Interface {

node_ptr battle_interface_t::wait_adv() { return std::make_shared<wait_adv_t>(impl); }

node_ptr battle_interface_t::discard_list(std::vector<std::shared_ptr<void>> held) {
  return make_discard_list(*impl, std::move(held));
}

node_ptr battle_interface_t::dead(std::int32_t unit, bool instant) {
  return actor_node("dead", arguments_text(unit, instant), {unit});
}

node_ptr battle_interface_t::set_actor_offset(std::int32_t unit, float height) {
  return actor_node("set_actor_offset", arguments_text(unit, height), {unit});
}

node_ptr battle_interface_t::begin_hug(std::int32_t unit, std::int32_t partner, bool flag) {
  return actor_node("begin_hug", arguments_text(unit, partner, flag), {unit, partner});
}

node_ptr battle_interface_t::modify_actor(std::int32_t unit, std::int32_t actor_id, float value, bool flag,
                                          std::int32_t param) {
  return actor_node("modify_actor", arguments_text(unit, actor_id, value, flag, param), {unit});
}

node_ptr battle_interface_t::erase_actors_effect(std::int32_t unit, int effect) {
  return actor_node("erase_actors_effect", arguments_text(unit, effect), {unit});
}

node_ptr battle_interface_t::reset_marker(const std::set<std::int32_t>& unit_ids) {
  std::vector<std::int32_t> ids(unit_ids.begin(), unit_ids.end());
  std::string text = ids_text(ids);
  return actor_node("reset_marker", std::move(text), std::move(ids));
}

node_ptr battle_interface_t::marker_blind(bool blind) { return actor_node("marker_blind", arguments_text(blind), {}); }

node_ptr battle_interface_t::hide_marker(std::int32_t unit, std::shared_ptr<void> object) {
  auto command = actor_node("hide_marker", arguments_text(unit), {unit});
  command->held = std::move(object);
  return command;
}

node_ptr battle_interface_t::levelup_effect(const stratum::cell_rect_t& area, std::int32_t unit, bool first,
                                            bool flag) {
  return actor_node("levelup_effect", arguments_text(cells_text(area), unit, first, flag), {unit});
}

node_ptr battle_interface_t::speak_consumed(std::shared_ptr<void> speech, const speech_extra_t& extra) {
  auto command = actor_node("speak_consumed", arguments_text(extra.size()), {});
  command->held = std::move(speech);
  return command;
}

node_ptr battle_interface_t::change_pc_level(int level) {
  return cockpit_node([level](cockpit_t& cockpit) {
    if (!cockpit.pc || cockpit.pc->level == level) return;
    cockpit.pc->level = level;
    cockpit.pc->refresh_level();
  });
}

node_ptr battle_interface_t::change_valet_level(std::int32_t unit, int level) {
  return cockpit_node([unit, level](cockpit_t& cockpit) {
    vl_drawer_t* gauge = cockpit.find_valet_by_unit(unit);
    if (gauge == nullptr || gauge->level == level) return;
    gauge->level = level;
    gauge->refresh_level(false);
  });
}

node_ptr battle_interface_t::change_valet_turn(std::int32_t valet, int turn, int turn_max) {
  return cockpit_node([valet, turn, turn_max](cockpit_t& cockpit) {
    if (vl_drawer_t* gauge = cockpit.find_valet(valet)) gauge->set_turn(turn, turn_max, false);
  });
}

}  // namespace sorvane::Interface
