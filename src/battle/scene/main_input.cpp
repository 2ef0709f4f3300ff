// The battle scene node's input dispatch, once per core sub-step: presses made while the battle is
// busy are latched, the relocation and the after-turn step machine run, the quiet-moment events
// start, newly sighted enemies pop the "!", the situation is updated, the ready-time upkeep runs, and
// the player's commands are read and handed on.
#include <cmath>

#include "app/clock/clock.h"
#include "battle/scene/main.h"
#include "battle/scene/scene_state.h"
#include "battle/services/interface.h"
#include "battle/system/party_queries.h"
#include "battle/system/system.h"
#include "battle/unit/player_unit.h"
#include "core/scene/core_host.h"
#include "core/scene/core_stack.h"
#include "data/state/player_records.h"

namespace sorvane::battle {

namespace {

bool result_set() { return data::latest_result().result != -1; }

}  // namespace

bool battle_process_on_top(system_t& battle) { return core::host().is_top(battle); }

void main_t::latch_presses(inputter::state_t& state) {
  if (blocked()) {
    if (latch_set) {
      click_latch = {};
      decide_latch = {};
      menu_latch = {};
      shortcut_latch = {};
      fixed_skill_latch = {};
      latch_set = false;
    }
    return;
  }
  // A press stays new through every sub-step of its frame: it is latched once, in the first, and
  // only while the battle accepts input.
  if (!state.accepting || !state.first_sub_step) return;
  if (decide_pressed()) {
    decide_latch.set(1);
    latch_set = true;
  }
  if (click_pressed()) {
    click_latch.set(1);
    latch_set = true;
  }
  if (read_menu(state, true)) {
    menu_latch.set(1);
    latch_set = true;
  }
  if (const std::int32_t slot = read_shortcut(state, true); slot != 0) {
    shortcut_latch.set(slot);
    latch_set = true;
  }
  if (const std::int32_t skill = read_fixed_skill(state, true); skill != 0) {
    fixed_skill_latch.set(skill);
    latch_set = true;
  }
}

void main_t::run_relocation(inputter::state_t& state) {
  update_situation(state);
  if (!relocation || !(state.active && state.accepting && is_idle(state))) return;
  for (const auto& [id, target] : relocation->targets) {
    const std::shared_ptr<unit::unit_t> unit = system->find_unit(id);
    if (!unit) continue;
    const int facing = stratum::dir_from_delta({target.x - unit->x, target.y - unit->z});
    if (facing >= 0) unit->dir = facing;
    unit->x = target.x;
    unit->z = target.y;
    if (interface != nullptr) {
      auto turned = driver::push(interface->secondary_driver(), interface->turn_actor(id, unit->dir, false, false));
      driver::push(turned, interface->locate_actor(id, target));
    }
  }
  relocation->targets.clear();
  const std::shared_ptr<unit::player_unit_t> pc = player(*system);
  if (relocation->remaining > 0 && pc) {
    --relocation->remaining;
    if (pc->x != relocation->last_cell.x || pc->z != relocation->last_cell.y) {
      relocation->last_cell = {pc->x, pc->z};
      trail.push_back({stratum::to_grid_no({pc->x, pc->z}), false});
    }
    command_time = GetClockSeconds();
    turn_request.reset();
    on_move(*pc, logic_turn_flag(*pc), state, pc->dir);
    return;
  }
  relocation.reset();
  step();
}

void main_t::run_steps(const inputter::state_t& state) {
  if (!state.accepting) return;
  const auto work = [this] {
    const bool differs = system->turn_extra_a != system->step || system->turn_extra_b != system->turn;
    return pending_lowers != nullptr || (differs && !busy());
  };
  while (work()) {
    const std::int32_t before = step_phase;
    step();
    // A resting machine with the pair still open waits for the turn handlers.
    if (step_phase == 4 && before == 4) break;
    // A pass the end of the turn ran itself is this sub-step's last work: its turn plays out first,
    // and a player who can never act passes again only in a later sub-step, so frames go on.
    if (before == 2 && step_phase == 0) break;
  }
}

void main_t::input(inputter::state_t& state) {
  if (state.first_sub_step) ++frame_serial;
  if (state.top && system->hold_allowed) {
    attach_hold_providers();
  } else {
    detach_hold_providers();
  }
  latch_presses(state);
  if (relocation) run_relocation(state);
  run_steps(state);

  const bool acknowledged = system->turn_extra_a == system->step && system->turn_extra_b == system->turn;
  if (state.active && state.accepting && acknowledged && !busy() && GetClockSeconds() > input_deadline) {
    if (!run_youkon_events() || is_idle(state))
      if (!run_kotodama_events() || is_idle(state))
        if (update_valet_gauge()) is_idle(state);
    // Enemies lost from view are remembered only until the battle is quiet again: one that comes
    // back into view in a later turn is sighted anew.
    system->seen.lost.clear();
  }
  pop_sighted_enemies(state);

  update_situation(state);
  if (!owned()) return;
  // The pick follows the pointer; a pointer that moved chooses again.
  core::core_stack().track_pointer(state.cursor.x, state.cursor.y);
  pick.update(state.cursor, *system, player(*system).get());
  if (ready) ready_upkeep(state);

  if (console(state)) return;
  if (!owned()) return;
  if (ready && result_set()) {
    suicide();
    return;
  }
  read_and_run(state);
}

void main_t::read_and_run(inputter::state_t& state) {
  read_targeting(tab_held, tab_repeat);
  read_grid_key(shift_held);
  update_hover();
  command_t command = read_command(state);
  bool handled = false;
  if (command.kind != command_none) handled = run_command(state, command);
  if (ready && no_result && state.fresh != 0) {
    const std::int32_t skill = fixed_skill_latch.take();
    if (skill != 0 && !handled) handled = use_fixed_skill(state, skill);
  }
  take_snapshot(handled);
  if (ready && no_result && state.fresh != 0) {
    if (menu_latch.take() != 0) open_camp(state);
    if (ready && no_result && state.fresh != 0)
      if (const std::int32_t slot = shortcut_latch.take(); slot != 0) open_shortcut_screen(state, slot);
  }
  if (idle) {
    if (state.fresh != 0 && reopen_log) {
      open_log_viewer(state, -1);
    } else if (const std::int32_t scroll = read_log_scroll(state); scroll != 0) {
      open_log_viewer(state, scroll);
    }
  }
  if (ready && no_result && state.fresh != 0 && manual_pressed()) open_manual(state);
  if (const std::int32_t radar = read_radar_step(state); radar != 0) step_radar_mode(state, radar);
  const bool repeat_before = tab_repeat;
  const facing_t facing = read_facing(state);
  if (facing.direction != -1) {
    const std::shared_ptr<unit::player_unit_t> pc = player(*system);
    if (pc && facing.direction != pc->dir && !repeat_before && tab_held) refresh_target_bindings();
    turn_player(facing);
  }
  update_route_preview();
  update_grid_overlay();
  update_targeting_overlay();
  update_attack_reach(repeat_before);
}

}  // namespace sorvane::battle
