// The party changed in the camp during a battle: valets that left the party leave the field (their
// HP saved full), those that stay take their new places, and the summoning gauge's valet is chosen
// again. The change takes the player's turn.
#include <algorithm>

#include "battle/act/order_run.h"
#include "battle/actions/effect_record.h"
#include "battle/actions/valet_regroup.h"
#include "battle/ai/ai_candidates.h"
#include "battle/io/battle_io.h"
#include "battle/logic/departure.h"
#include "battle/logic/rule_services.h"
#include "battle/scene/scene_state.h"
#include "battle/services/interface.h"
#include "battle/system/active_valet.h"
#include "battle/system/actor_entry.h"
#include "battle/system/party_chain.h"
#include "battle/system/party_queries.h"
#include "battle/system/system.h"
#include "battle/unit/player_unit.h"
#include "battle/unit/valet_unit.h"
#include "core/little_endian.h"
#include "data/state/dungeon.h"

namespace sorvane::battle {
namespace {

constexpr double leave_wait = 0.5;
constexpr double settle_wait = 0.6;

// One valet leaves the field: its actor goes, a hug holding it is released, its HP is saved full and
// it leaves the unit map.
Interface::node_ptr leave_field(system_t& b, unit::valet_unit_t& valet, Interface::node_ptr at) {
  Interface::interface_t& ui = b.ui();
  at = erase_unit_actor(b, at, valet);
  at = driver::push(at, ui.wait_time(leave_wait));
  at = driver::push(at, ui.hide_actor(valet.id(), {}, 0, 0.0, 0));
  // A valet held in a hug lets go of it: the holder's hold condition is taken off and shown.
  if (const std::shared_ptr<unit::unit_t> holder = logic::hug_first_unit(valet)) {
    act::order_list orders;
    logic::apply_param7_entries(orders, *holder);
    if (!orders.empty()) act::run_orders(ui, orders);
  }
  const double full = valet.max_hp();
  valet.set_hp_capped(full, false, 0.0);
  valet.sync_actor();
  valet.set_hp_capped(full, false, full);
  data::dungeon().get_mutable().valet_map.erase(valet.valet_id);
  b.units.erase(valet.id());
  return at;
}

// The valets that stay take their places around the player as a regroup restoring the saved
// formation would put them: where the dungeon run keeps a valet's cell it goes back there, any other
// stands nearest the player. Each turns and moves behind the chain; the chain's last node is
// answered.
Interface::node_ptr regroup(system_t& b, Interface::node_ptr at) {
  const std::shared_ptr<unit::player_unit_t> pc = player(b);
  if (!pc) return at;
  static const logic::effect_row_t row = [] {
    logic::effect_row_t r{};
    logic::make_builtin_record(r, 55, false);
    write_le<std::int32_t>(r.data() + logic::effect_record_t::param_at, logic::saved_formation_id);
    return r;
  }();
  logic::valet_placements_t placements;
  if (!logic::reposition_valets(placements, *pc, logic::effect_record_t(row.data()))) return at;
  Interface::interface_t& ui = b.ui();
  for (const auto& [id, place] : placements) {
    const std::shared_ptr<unit::unit_t> valet = b.find_unit(id);
    if (!valet) continue;
    valet->dir = place.facing;
    valet->x = place.x;
    valet->z = place.y;
    at = driver::push(at, ui.turn_actor(id, place.facing, false, false));
    at = driver::push(at, ui.locate_actor(id, {place.x, place.y}));
  }
  return at;
}

}  // namespace

camp::io_t::result_id io_t::apply_party(input_t* input, const std::vector<std::int32_t>& old_party,
                                        const std::vector<std::int32_t>& new_party) {
  const auto b = battle();
  if (b && b->interface && !floor_flag()) {
    Interface::interface_t& ui = b->ui();
    Interface::node_ptr at = driver::push(ui.secondary_driver(), ui.wait_time(0.0));
    std::vector<std::shared_ptr<unit::valet_unit_t>> valets;
    for (const auto& [id, unit] : b->units) {
      if (auto valet = logic::as_valet(unit)) valets.push_back(valet);
    }
    // The valets that leave live on until the chain has shown them go.
    std::vector<std::shared_ptr<void>> released;
    for (const auto& valet : valets) {
      const auto place = std::find(new_party.begin(), new_party.end(), valet->valet_id);
      if (place != new_party.end()) {
        valet->valet = static_cast<std::int32_t>(place - new_party.begin());
      } else {
        at = leave_field(*b, *valet, at);
        released.push_back(valet);
      }
    }
    renumber_party(*b);
    at = driver::push(at, ui.discard_objects(std::move(released)));
    at = driver::push(at, ui.wait_time(settle_wait));
    // The gauge of each valet that left the party slides out of the cockpit.
    for (const std::int32_t id : old_party) {
      if (std::find(new_party.begin(), new_party.end(), id) == new_party.end())
        at = driver::push(at, ui.update_valet_map(id));
    }

    // The gauge's valet is chosen afresh; when the choice keeps none, the slot is put back.
    data::dung2_t::valet_slot_t& slot = data::dung2().valet_slot;
    const data::dung2_t::valet_slot_t kept = slot;
    if (slot.id != 0 && slot.id != data::dung2_t::valet_slot_t::blocked) slot.previous = slot.id;
    slot.packed = (slot.packed & 0xC0000000u) | 0x3FF00000u;
    slot.id = 0;
    choose_active_valet(*b, false);
    if (slot.id == 0) slot = kept;

    at = regroup(*b, at);
    if (input != nullptr) input->fresh = 0;
    // The primary driver's work goes on once the leaving and the regrouping have been shown.
    driver::push(ui.join_primary(), std::make_shared<driver::stopper_t>(at));
  }
  state_dirty() = 1;
  return done_turn_taken;
}

}  // namespace sorvane::battle
