// What the battle scene node keeps current between commands: the "!" over the player when enemies
// came into view, and, while the player may act, the miasma levels the floor's clock has reached,
// the view of the battle's first turn and the condition icons of the units once a turn.
#include <limits>

#include "app/clock/clock.h"
#include "battle/act/order_run.h"
#include "battle/ai/unit_facts.h"
#include "battle/logic/movement_bookkeeping.h"
#include "battle/logic/placement.h"
#include "battle/scene/main.h"
#include "battle/services/interface.h"
#include "battle/system/miasma.h"
#include "battle/system/party_queries.h"
#include "battle/system/system.h"
#include "battle/unit/player_unit.h"

namespace sorvane::battle {

namespace {

// How long the battle stays deaf after the "!" pops: the pop's rise, then a moment to take it in.
constexpr double exclamation_rise = 0.1;
constexpr double exclamation_hold = 0.7;
// How long after a new turn the units' condition icons are refreshed.
constexpr double icon_delay = 0.25;

}  // namespace

void main_t::pop_sighted_enemies(const inputter::state_t& state) {
  system_t::seen_t& seen = system->seen;
  // The enemies' new sighting waits until the view's presentation has let go of its token.
  if (seen.found.empty() || !seen.token.expired()) return;
  seen.found.clear();
  seen.lost.clear();
  const std::shared_ptr<unit::player_unit_t> pc = player(*system);
  if (!pc || !logic::cell_is_open(logic::floor_of(*system), {pc->x, pc->z})) return;
  if (interface != nullptr) driver::push(interface->secondary_driver(), interface->pop_exclamation({pc->x, pc->z}));
  input_deadline = GetClockSeconds() + exclamation_rise + exclamation_hold;
  is_idle(state);
}

void main_t::ready_upkeep(const inputter::state_t& state) {
  system->current_action.reset();
  if (system->danger_shown != system->danger) check_miasma(*system, false);
  first_turn_view();
  refresh_condition_icons(state);
}

void main_t::first_turn_view() {
  if (!system->input_flag) return;
  system->input_flag = false;
  const std::shared_ptr<unit::player_unit_t> pc = player(*system);
  if (system->turn != 1 || !pc) return;
  act::order_list orders;
  proximity_pass(orders, *pc);
  if (orders.empty()) return;
  logic::refresh_view_play(orders, *pc, stratum::to_grid_no({pc->x, pc->z}), logic::sight_of(*pc), true, false);
  if (interface != nullptr) act::run_orders(*interface, orders);
}

void main_t::refresh_condition_icons(const inputter::state_t& state) {
  // Once a turn of the floor's turn counter, not once a player step.
  if (system->input_state != system->danger) {
    system->input_state = system->danger;
    system->input_time = 0.0;
    return;
  }
  system->input_time += state.step;
  if (system->input_time <= icon_delay) return;
  system->input_time = -std::numeric_limits<double>::infinity();  // once a turn
  if (interface == nullptr) return;
  system->for_each_unit([this](unit::unit_t& unit) {
    if (unit.hp() < 1.0 || unit.hidden_near_player()) return;
    driver::push(interface->secondary_driver(),
                 interface->actor_condition(unit.id(), unit.sorted_ids(), unit.passive95_values()));
  });
}

}  // namespace sorvane::battle
