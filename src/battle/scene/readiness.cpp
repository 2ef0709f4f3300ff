// The battle scene node's readiness: when the player may act, the situation checks that follow
// every change (the fallen question, the win event), the floor's arrival voices, the resume snapshot
// and the skip factor.
#include <functional>
#include <vector>

#include "adv/process/scenario_play_state.h"
#include "adv/process/system_flags.h"
#include "app/clock/clock.h"
#include "app/settings/main_settings.h"
#include "battle/commands/battle_process.h"
#include "battle/interface/voice.h"
#include "battle/scene/main.h"
#include "battle/scene/scene_state.h"
#include "battle/services/interface.h"
#include "battle/system/party_queries.h"
#include "battle/system/system.h"
#include "battle/text/bt_text.h"
#include "battle/text/one_string_format.h"
#include "battle/unit/unit.h"
#include "data/state/dungeon.h"
#include "data/state/game_variables.h"
#include "data/state/player_records.h"

namespace sorvane::battle {

namespace {

constexpr int fallen_question_text = 40;
constexpr int fallen_second_text = 41;
constexpr int saving_allowed_flag = 1;

constexpr std::int32_t boss_floor_type = 3;
constexpr int arrival_voice = 1;

bool result_unset() { return data::latest_result().result == -1; }

// The arrival cues of the units that pass the test, in id order (those whose record lets them speak
// and that are able to now).
std::vector<sound::voice_t> arrival_cues(const system_t& battle,
                                         const std::function<bool(const unit::unit_t&)>& counts) {
  std::vector<unit::list_entry_t> entries;
  for (const auto& [id, unit] : battle.units)
    if (unit && counts(*unit)) unit->append_for(entries, arrival_voice, 0);
  std::vector<sound::voice_t> cues;
  for (const unit::list_entry_t& entry : entries) cues.push_back({entry.id, 0, entry.kind});
  return cues;
}

// The voices of a floor's arrival: on a boss floor those of its bosses, once per floor the dungeon
// comes to; on other floors those of the units on it, at the dungeon's first arrival only.
void play_arrival_voices(system_t& battle) {
  const floor_holder_t* floor = battle.floor.get();
  std::vector<sound::voice_t> cues;
  if (floor != nullptr && floor->record && floor->record.type() == boss_floor_type) {
    if (data::dungeon().get().current_floor_id == floor->id) return;
    data::dungeon().get_mutable().current_floor_id = floor->id;
    cues = arrival_cues(battle, [](const unit::unit_t& unit) { return (unit.type & 0x200u) != 0; });
  } else {
    if (!data::dungeon().get().arrival) return;
    data::dungeon().get_mutable().arrival = false;
    cues = arrival_cues(battle, [](const unit::unit_t&) { return true; });
  }
  if (!cues.empty()) Interface::play_one_voice(std::move(cues));
}

}  // namespace

bool main_t::blocked() {
  if (system->wait_for_process && battle_process_on_top(*system)) system->wait_for_process = false;
  return !modal_nodes.empty() || system->busy_word != 0 || system->wait_for_process;
}

bool main_t::busy() {
  const bool had_modal = !modal_nodes.empty();
  while (!modal_nodes.empty() && modal_nodes.back().expired()) modal_nodes.pop_back();
  if (had_modal && modal_nodes.empty()) system->state().zero_step = 1;
  const bool presenting = interface != nullptr && interface->presenting();
  return presenting || blocked();
}

bool main_t::is_idle(const inputter::state_t& state) {
  return state.active && state.accepting && system->turn_extra_a == system->step &&
         system->turn_extra_b == system->turn && !busy() && GetClockSeconds() > input_deadline;
}

bool main_t::step_pending() {
  if (pending_lowers) return true;
  const bool acknowledged = system->turn_extra_a == system->step && system->turn_extra_b == system->turn;
  return !acknowledged && !busy();
}

bool main_t::waiting_for_player() {
  if (ready) return true;
  return system->turn_extra_a == system->step && system->turn_extra_b == system->turn && !busy() &&
         GetClockSeconds() > input_deadline;
}

void main_t::refresh_readiness(const inputter::state_t& state) {
  const bool now_idle = is_idle(state);
  bool now_ready = now_idle && system->has_player();
  if (now_idle != idle) {
    idle = now_idle;
    if (idle) wheel_mark = state.cursor.wheel;
  }
  if (!(now_ready && ready)) {
    input::pointer_hold_t& hold = input::pointer_hold();
    if (now_ready && hold.flag && hold.index >= 0) {
      hold.reset();
      now_ready = false;
    }
    if (now_ready != ready) {
      ready = now_ready;
      if (ready) {
        command_time = 0.0;
        tab_repeat = false;
        turn_request.reset();
        hover.last_cell_x = static_cast<std::int32_t>(0x80000000u);
        refresh_key_bindings();
        if (!left_button_held()) last_action = command_none;
        if (system->floor_arrival) {
          system->floor_arrival = false;
          play_arrival_voices(*system);
        }
      }
    }
  }
  no_result = result_unset();
}

void main_t::update_situation(const inputter::state_t& state) {
  const bool was_ready = ready;
  refresh_readiness(state);
  if (first_ready && idle && !ready && !system->has_player()) {
    first_ready = false;
    const std::string name = bt_text(1, data::get_variable(0)).str();
    const std::string question = format_one_string(bt_text(0, fallen_question_text).view(), name);
    const std::string second = bt_text(0, fallen_second_text).str();
    std::shared_ptr<driver::has_push_t> join = interface != nullptr ? interface->join_secondary() : nullptr;
    std::weak_ptr<void> asked = ask(join, question, second, [this](const auto&) { suicide(); });
    if (!asked.expired()) {
      system->state().stack_push(asked);
      modal_nodes.push_back(asked);
    } else {
      // No box could be made (memory ran out): the node leaves at once, and may be gone after it,
      // so the radar is frozen as it stands first.
      if (interface != nullptr) interface->radar();
      suicide();
      return;
    }
    if (interface != nullptr) radar = interface->radar();
    refresh_readiness(state);
  }
  std::int32_t& reserved = system->reserved_win;
  if (reserved == 0 || !ready || (was_ready && reserved == 1)) return;
  if (find_first_enemy_side(*system)) {
    reserved = 1;
    return;
  }
  reserved = 0;
  if (interface != nullptr) driver::push(interface->join_primary(), interface->post_record("win_event", nullptr));
  refresh_readiness(state);
}

void take_resume_snapshot() {
  if (GetSystemFlag(saving_allowed_flag) || battle_process_exists()) {
    if (save_point_hook()) save_point_hook()();
    RefreshAdvReadyFlag();
  }
}

// The camp's Save over a battle: the save point is built to enter the label the save point held when
// the battle was created, in the script that held it then, not in the script running now. The two
// differ whenever the script running is not the save point's own (a script the save point's script
// called, before or after it made the battle, or one it handed over to); the label is the save
// point's script's, and a save naming the running script with it would name a label that script may
// lack, which the load refuses.
bool take_save_command_snapshot() {
  if (!GetSystemFlag(saving_allowed_flag) || !battle_process_exists() || !labelled_save_point_hook()) {
    take_resume_snapshot();
    return true;
  }
  if (!labelled_save_point_hook()(battle_creation_save_point())) return false;
  RefreshAdvReadyFlag();
  return true;
}

void main_t::take_snapshot(bool handled) {
  if (state_dirty() == 0 || !ready || handled) return;
  take_resume_snapshot();
  state_dirty() = 0;
  system->state().zero_step = 1;
  if (interface != nullptr) driver::push(interface->join_primary(), interface->clear_actor_marks());
}

double system_t::time_scale() {
  if (settings::MainSettingValues().GetInt("BtlSkipEnable") != 0) return 5.0;
  const std::shared_ptr<main_t> node = main();
  if (node && node->waiting_for_player()) {
    fast_forward.reset();
    return 1.0;
  }
  return 5.0;
}

}  // namespace sorvane::battle
