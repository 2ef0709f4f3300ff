// The commands of an action's sub-orders and of the death orders that are not the actors' own
// operations: the script queue's wait, the release of a list, the removal effects, level-up effect
// and the speech lists at actors, and the cockpit's level and valet gauges (the markers' are in
// marker_operations.cpp).
#include <string>
#include <utility>
#include <vector>

#include "battle/interface/battle_interface.h"
#include "battle/interface/cockpit.h"
#include "battle/interface/erase_smoke.h"
#include "battle/interface/pc_drawer.h"
#include "battle/interface/vl_drawer.h"
#include "battle/interface/voice.h"
#include "battle/interface/waits.h"

namespace sorvane::Interface {
namespace {

void show_valet_level(vl_drawer_t* gauge, int level) {
  if (gauge == nullptr || gauge->level == level) return;
  gauge->level = level;
  gauge->refresh_level(false);
}

}  // namespace

node_ptr battle_interface_t::wait_adv() { return std::make_shared<wait_adv_t>(impl); }

node_ptr battle_interface_t::discard_list(std::vector<std::shared_ptr<void>> held) {
  return make_discard_list(*impl, std::move(held));
}

// An erased unit vanishes in smoke at its base, as large as the sub-order's integer.
node_ptr battle_interface_t::erase_actors_effect(std::int32_t unit, int effect) {
  return actor_callback(unit, [effect](actor_t& actor) { erase_smoke(actor.base_position(), effect); });
}

// Each entry {record id, 0, line} is the line spoken by the unit kind's character.
node_ptr battle_interface_t::speak_consumed(std::shared_ptr<speech_list_t> speech, const speech_extra_t& extra) {
  return callback([impl = impl, speech = std::move(speech), follow_ups = follow_ups_of(extra)] {
    if (!speech || speech->empty()) return;
    std::vector<sound::voice_t> voices;
    voices.reserve(speech->size());
    for (const auto& [character, variant, kind] : *speech)
      voices.push_back(sound::voice_t{character, static_cast<std::uint8_t>(variant), kind});
    speak_any(impl->core, std::move(voices), follow_ups);
  });
}

node_ptr battle_interface_t::change_pc_level(int level) {
  return cockpit_node([level](cockpit_t& cockpit) {
    if (!cockpit.pc || cockpit.pc->level == level) return;
    cockpit.pc->level = level;
    cockpit.pc->refresh_level();
  });
}

node_ptr battle_interface_t::change_valet_level(std::int32_t unit, int level) {
  return cockpit_node([unit, level](cockpit_t& cockpit) { show_valet_level(cockpit.find_valet_by_unit(unit), level); });
}

node_ptr battle_interface_t::change_valet_level_at(std::int32_t valet, int level) {
  return cockpit_node([valet, level](cockpit_t& cockpit) { show_valet_level(cockpit.find_valet(valet), level); });
}

node_ptr battle_interface_t::change_valet_hp_at(std::int32_t valet, double value, double max) {
  return cockpit_node([valet, value, max](cockpit_t& cockpit) {
    if (vl_drawer_t* gauge = cockpit.find_valet(valet)) gauge->change_hp(value, max, false);
  });
}

node_ptr battle_interface_t::change_valet_turn(std::int32_t valet, int turn, int turn_max) {
  return cockpit_node([valet, turn, turn_max](cockpit_t& cockpit) {
    if (vl_drawer_t* gauge = cockpit.find_valet(valet)) gauge->set_turn(turn, turn_max, false);
  });
}

node_ptr battle_interface_t::show_valet_turn(std::int32_t unit, int turn, int turn_max) {
  return cockpit_node([unit, turn, turn_max](cockpit_t& cockpit) {
    if (vl_drawer_t* gauge = cockpit.find_valet_by_unit(unit)) gauge->set_turn(turn, turn_max, false);
  });
}

}  // namespace sorvane::Interface
