// The commands of an action's sub-orders and of the death orders that are not the actors' own
// operations: the script queue's wait, the release of a list, the removal effects, markers,
// level-up effect and consumed speech at actors, and the cockpit's level and valet-turn gauges.
#include <string>

#include "battle/interface/battle_interface.h"
#include "battle/interface/cockpit.h"
#include "battle/interface/pc_drawer.h"
#include "battle/interface/vl_drawer.h"
#include "battle/interface/waits.h"

namespace sorvane::Interface {

node_ptr battle_interface_t::wait_adv() { return std::make_shared<wait_adv_t>(impl); }

node_ptr battle_interface_t::discard_list(std::vector<std::shared_ptr<void>> held) {
  return make_discard_list(*impl, std::move(held));
}

// The removal effects, markers, level-up effects and speech at actors are parts of the actors not
// built yet: their commands note that once (keeping what they were handed until they run).
node_ptr battle_interface_t::erase_actors_effect(std::int32_t, int) { return actors_node(); }

node_ptr battle_interface_t::reset_marker(const std::set<std::int32_t>&) { return actors_node(); }

node_ptr battle_interface_t::marker_blind(bool) { return actors_node(); }

node_ptr battle_interface_t::hide_marker(std::int32_t, std::shared_ptr<void> object) {
  return callback([notice = &notices_.actors, object = std::move(object)] { notice->Note(); });
}

node_ptr battle_interface_t::levelup_effect(const stratum::cell_rect_t&, std::int32_t, bool, bool) {
  return actors_node();
}

node_ptr battle_interface_t::speak_consumed(std::shared_ptr<void> speech, const speech_extra_t&) {
  return callback([notice = &notices_.actors, speech = std::move(speech)] { notice->Note(); });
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
