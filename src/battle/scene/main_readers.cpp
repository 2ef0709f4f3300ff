// The battle scene node's readers of the keys, the pad and the mouse: the bindings of the key table
// (decide, skip, action 3, grid, target, menu, shortcuts, fixed skills, log and radar steps), a few
// fixed keys and buttons read from the input device, and the keys-and-stick direction record.
#include <vector>

#include "app/clock/clock.h"
#include "battle/keys/key_latch.h"
#include "battle/keys/key_table.h"
#include "battle/keys/refresh_key_bindings.h"
#include "battle/logic/placement.h"
#include "battle/logic/reach.h"
#include "battle/logic/records.h"
#include "battle/scene/cell_searches.h"
#include "battle/scene/main.h"
#include "battle/services/interface.h"
#include "battle/services/key_tests.h"
#include "battle/system/party_queries.h"
#include "battle/system/system.h"
#include "battle/unit/player_unit.h"
#include "core/input.h"
#include "core/scene/core_stack.h"
#include "core/scene/debugdraw.h"
#include "data/state/player_records.h"
#include "device/input/di_application.h"

namespace sorvane::battle {

namespace {

constexpr int key_escape = 0x01;
constexpr int key_f2 = 0x3C;
constexpr int key_applications = 0xDD;
constexpr int mouse_left = 0;
constexpr int mouse_right = 1;
constexpr int mouse_middle = 2;
constexpr int mouse_fourth = 3;
constexpr int pad_cancel = 1;
constexpr double command_repeat_delay = 0.05;
constexpr double facing_delay = 0.1;
constexpr std::int32_t facing_locked_condition = 0x24000006;

const DIApplication& device() { return DIApplication::Instance(); }
data::KEYCFG& keys() { return data::KEYCFG::instance(); }

// While the Applications key is held with the debug overlay's keys on, the keys belong to the
// developer console: every binding test is off.
bool debug_gate() { return device().KeyDown(key_applications) && debugdraw::implement_t::key_switch(); }
key_latch_t latch() { return key_latch_t::set(!debug_gate()); }

bool diagonal(int direction) { return (direction & 1) != 0; }

// The program-wide repeat time of the direction record: cleared while it is neutral, set a little
// ahead when it becomes active.
double& direction_repeat_time() {
  static double time = 0.0;
  return time;
}

bool unit_next_to(system_t& battle, const unit::unit_t& pc, int direction) {
  const horizontal_t<int> offset = stratum::dir_offset(direction);
  const horizontal_t<int> cell{pc.x + offset.x, pc.z + offset.y};
  bool found = false;
  battle.for_each_unit([&](unit::unit_t& unit) {
    if (&unit == &pc || found) return;
    const stratum::cell_rect_t area = unit.area();
    found = cell.x >= area.x0 && cell.x < area.x1 && cell.y >= area.y0 && cell.y < area.y1;
  });
  return found;
}

// The facing the target repeat turns to: for the reach kinds 8, 7 and 1 in turn, the directions
// from one step clockwise of the facing that answer a unit; when all eight do, the one whose unit
// lies nearest the cell in that direction (the first on a tie), else the first found.
int nearest_reach_direction(unit::player_unit_t& pc) {
  for (const int kind : {8, 7, 1}) {
    std::vector<std::pair<int, std::shared_ptr<unit::unit_t>>> found;
    for (int step = 1; step <= 8; ++step) {
      const int direction = (pc.dir + step) % 8;
      if (auto unit = logic::units_in_attack_reach(pc, kind, direction, nullptr)) found.emplace_back(direction, unit);
    }
    if (found.empty()) continue;
    if (found.size() < 8) return found.front().first;
    const auto nearest = min_by_key(found.begin(), found.end(), [&pc](const auto& entry) {
      const horizontal_t<int> offset = stratum::dir_offset(entry.first);
      const horizontal_t<float> centre = stratum::center_of(entry.second->area());
      const horizontal_t<float> next =
          stratum::center_of({pc.x + offset.x, pc.z + offset.y, pc.x + offset.x + 1, pc.z + offset.y + 1});
      const float dx = centre.x - next.x;
      const float dz = centre.y - next.y;
      return dx * dx + dz * dz;
    });
    return nearest->first;
  }
  return -1;
}

}  // namespace

bool main_t::logic_turn_flag(unit::unit_t& pc) { return logic::pc_of(pc).turn_log_flag; }

bool main_t::decide_pressed() { return keys().decide().pressed(latch()); }

std::int32_t main_t::decide_meaning() {
  const bool skip = keys().skip().held(latch(), false);
  return keys().action3().held(latch(), skip) ? command_still : command_attack;
}

bool main_t::click_pressed() { return device().MouseButtonTrigger(mouse_left) && pick.inside; }

bool main_t::left_button_held() { return device().MouseButtonDown(mouse_left); }

bool main_t::manual_pressed() { return device().KeyTrigger(key_f2); }

void main_t::refresh_key_bindings() { battle::refresh_key_bindings(!debug_gate()); }

void main_t::refresh_target_bindings() { keys().target().refresh(key_latch_t::set(true)); }

bool main_t::pointer_hold_active() const {
  const input::pointer_hold_t& hold = input::pointer_hold();
  return hold.flag && hold.index >= 0;
}

void main_t::read_targeting(bool& held, bool& repeat) {
  // A hold of the pointer on the field targets as the target key does, without its repeat.
  if (pointer_hold_active()) {
    held = true;
    repeat = false;
    return;
  }
  // Targeting: the target action or the fourth mouse button held; its repeat fires on the key.
  held = keys().target().held(latch(), false) || device().MouseButtonDown(mouse_fourth);
  key_latch_t repeat_latch = latch();
  if (!held) repeat_latch = key_latch_t{};
  repeat = keys().target_repeat().triggered(repeat_latch, held && device().MouseButtonTrigger(mouse_fourth));
}

void main_t::read_grid_key(bool& held) { held = keys().grid().held(latch(), false); }

bool main_t::read_menu(inputter::state_t& state, bool latch_mode) {
  if (!latch_mode) return ready && no_result && state.fresh != 0 && menu_latch.take() != 0;
  const bool forced = device().KeyTrigger(key_escape) || (device().MouseButtonTrigger(mouse_right) && pick.inside);
  return keys().menu().triggered(latch(), forced) && !tab_held;
}

std::int32_t main_t::read_shortcut(inputter::state_t& state, bool latch_mode) {
  if (!latch_mode) return ready && no_result && state.fresh != 0 ? shortcut_latch.take() : 0;
  key_latch_t keyboard = latch();
  keyboard.pad = false;
  for (int slot = 0; slot < 10; ++slot)
    if (keys().shortcut(slot).triggered(keyboard, false)) return slot + 1;
  const int page = input::device_mode_bits();
  if (page != 1 && page != 2) return 0;
  const std::int32_t base = page == 1 ? 0 : 5;
  for (int button = 0; button < 4; ++button)
    if (device().PadButtonTrigger(button)) return base + button + 1;
  if (device().PadButtonTrigger(4) || device().PadButtonTrigger(5)) return base + 5;
  return 0;
}

std::int32_t main_t::read_fixed_skill(inputter::state_t& state, bool latch_mode) {
  if (!latch_mode) return ready && no_result && state.fresh != 0 ? fixed_skill_latch.take() : 0;
  if (keys().fixed_skill(2).triggered(latch(), false)) return fixed_skill_3;
  if (keys().fixed_skill(1).triggered(latch(), false)) return fixed_skill_2;
  if (keys().fixed_skill(0).triggered(latch(), false)) return fixed_skill_1;
  return 0;
}

std::int32_t main_t::read_log_scroll(inputter::state_t& state) {
  if (state.fresh == 0) return 0;
  std::int32_t scroll = 0;
  if (state.cursor.wheel < wheel_mark) scroll += 1;
  if (state.cursor.wheel > wheel_mark) scroll -= 1;
  wheel_mark = state.cursor.wheel;
  // A press of the log keys counts in the frame's first sub-step only (it stays new all the frame).
  if (!state.first_sub_step) return scroll;
  if (keys().log_back().triggered(latch(), false)) scroll -= 1;
  if (keys().log_forward().triggered(latch(), false)) scroll += 1;
  return scroll;
}

std::int32_t main_t::read_radar_step(inputter::state_t& state) {
  // One press, one step: the press stays new through the frame's later sub-steps.
  if (!(ready && no_result && state.fresh != 0 && state.first_sub_step)) return 0;
  std::int32_t step = device().MouseButtonTrigger(mouse_middle) ? 1 : 0;
  if (keys().radar_back().triggered(latch(), false)) step -= 1;
  if (keys().radar_forward().triggered(latch(), false)) step += 1;
  return step;
}

command_t main_t::read_command(inputter::state_t& state) {
  const input::input_t::direction_t& record = state.cursor.direction;
  double& repeat_time = direction_repeat_time();
  if (record.direction < 0) {
    repeat_time = 0.0;
  } else if (repeat_time == 0.0) {
    repeat_time = GetClockSeconds() + command_repeat_delay + state.step;
  }
  if (!(ready && no_result && state.fresh != 0)) return {};
  // The keys and buttons still down in the frame of a command taken already give nothing more in it:
  // one press, one command, however many sub-steps the frame runs. Latched presses still count.
  const bool again = command_frame == frame_serial;
  // A latched press asks for a stay or an attack by the keys down when it is taken.
  const bool decided = decide_latch.take() != 0;
  if (decided || (!again && keys().decide().held(latch(), false))) return {decide_meaning(), -1};
  const std::shared_ptr<unit::player_unit_t> pc = player(*system);
  if (!again && !tab_held && record.direction >= 0 && pc) {
    if (GetClockSeconds() > repeat_time) {
      const int direction = logic::resolve_move_dir(*pc, record.direction, record.angle);
      if (direction >= 0 && direction <= 7 && (!shift_held || diagonal(direction))) {
        keys_took_over();
        return {command_move, direction};
      }
      if (unit_next_to(*system, *pc, record.direction)) {
        keys().action3().set_states(1, data::overlapable_t::taken);
        keys().action3().set_states(2, data::overlapable_t::taken);
        keys().skip().set_states(1, data::overlapable_t::taken);
        keys().skip().set_states(2, data::overlapable_t::taken);
        core::core_stack().refresh();
        turn_request.reset();
        hover.last_cell_x = pointer_pick_t::unset;
        return {command_still, record.direction};
      }
    }
    if (!shift_held || diagonal(record.direction))
      turn_request = std::make_unique<turn_request_t>(turn_request_t{record.direction, record.kind});
  }
  if (click_latch.take() != 0 && (last_action == command_none || last_action == command_attack) && pc &&
      ((hover.active && !hover.on_player) || (tab_held && !hover.active))) {
    // A click on a unit beside the player faces it before the attack.
    if (!hover.stale && !hover.route.empty() && logic::is_adjacent(pc->area(), hover.target)) {
      const horizontal_t<float> from = stratum::center_of(pc->area());
      const horizontal_t<float> to = stratum::center_of(hover.target);
      turn_player({stratum::dir_from_vector({to.x - from.x, to.y - from.y}), true});
    }
    return {command_attack, -1};
  }
  if (again) {
    if (!left_button_held()) last_action = command_none;
    return {};
  }
  return read_left_button(pc.get());
}

command_t main_t::read_left_button(unit::player_unit_t* pc) {
  if (!left_button_held()) {
    last_action = command_none;
    return {};
  }
  const bool pressed_inside = pick.inside && device().MouseButtonTrigger(mouse_left);
  if (pc == nullptr || (last_action == command_none && !pressed_inside)) return {};
  // Pressed on the player: a stay.
  if (hover.active && hover.on_player)
    return last_action == command_none || last_action == command_still ? command_t{command_still, -1} : command_t{};
  if (pick.direction < 0 || tab_held) return {};
  // Held toward a cell: a step that way, or a stay facing a unit that blocks it.
  if (last_action == command_none || last_action == command_move || last_action == command_pass) {
    const int direction = logic::resolve_move_dir(*pc, pick.direction, pick.angle);
    if (direction >= 0 && direction <= 7 && (!shift_held || diagonal(direction))) {
      core::core_stack().prune();
      return {command_move, direction};
    }
  } else if (last_action != command_still) {
    return {};
  }
  if (unit_next_to(*system, *pc, pick.direction)) return {command_still, -1};
  return {};
}

facing_t main_t::read_facing(inputter::state_t& state) {
  const bool repeat = tab_repeat;
  tab_repeat = false;
  const float previous[2] = {pick.previous_screen[0], pick.previous_screen[1]};
  pick.previous_screen[0] = pick.screen[0];
  pick.previous_screen[1] = pick.screen[1];
  if (!(ready && no_result)) return {};
  if (state.fresh != 0 && (tab_held || turn_request)) {
    // A direction of kind 2 turns at once, the others after the facing delay.
    const auto turns = [&](std::int32_t direction, std::int32_t kind) {
      const bool timely = kind == 2 || GetClockSeconds() > command_time + facing_delay;
      return kind != 0 && direction >= 0 && timely && (!shift_held || diagonal(direction));
    };
    const input::input_t::direction_t& record = state.cursor.direction;
    if (tab_held && turns(record.direction, record.kind)) {
      turn_request.reset();
      keys_took_over();
      return {record.direction, false};
    }
    if (turn_request) {
      const turn_request_t asked = *turn_request;
      turn_request.reset();
      if (turns(asked.direction, asked.kind)) {
        keys_took_over();
        return {asked.direction, false};
      }
    }
  }
  if (repeat) {
    const std::shared_ptr<unit::player_unit_t> pc = player(*system);
    if (pc && !pc->has_condition(facing_locked_condition)) {
      const int direction = nearest_reach_direction(*pc);
      if (direction >= 0) {
        keys_took_over();
        return {direction, false};
      }
    }
  }
  // The pointer moved around the player: the player faces it.
  if (pick.direction >= 0 && pick.screen_differs(previous) && core::core_stack().pointer_active() && hover.stale &&
      (!shift_held || diagonal(pick.direction)))
    return {pick.direction, true};
  return {};
}

bool main_t::escape_test(inputter::state_t& state) {
  if (!system->escapable || !ready || state.fresh == 0 || data::latest_result().result != -1) return false;
  const bool pad = input::device_mode_bits() == 0 && device().PadButtonTrigger(pad_cancel);
  if (!device().KeyTrigger(key_escape) && !device().MouseButtonTrigger(mouse_right) && !pad) return false;
  state.fresh = 0;
  if (interface != nullptr) driver::push(interface->secondary_driver(), interface->play_se("se002", 1.0));
  data::set_latest_result(1);
  suicide();
  return true;
}

}  // namespace sorvane::battle

namespace sorvane::battle {

namespace {

// The key table as the input layer's hold provider: the skip action held on its key or pad button.
class key_table_hold_t final : public input::hold_provider_t {
 public:
  bool skip_held() const override {
    const data::overlapable_t& skip = keys().skip();
    return key_held(device_keyboard, skip.key) || pad_skip_held(skip.pad_button);
  }
};

input::direction_keys_t direction_group(std::uint32_t word) {
  return {static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8), static_cast<std::uint8_t>(word >> 16),
          static_cast<std::uint8_t>(word >> 24)};
}

}  // namespace

void main_t::attach_hold_providers() {
  if (hold_handles[0] != 0 && hold_handles[1] != 0 && hold_handles[2] != 0) return;
  keys().clear_overlaps();
  keys().rebuild_overlaps();
  if (hold_handles[0] == 0) hold_handles[0] = input::push_hold_provider(std::make_shared<key_table_hold_t>());
  if (hold_handles[1] == 0) hold_handles[1] = input::push_direction_keys(1, direction_group(keys().direction_word(1)));
  if (hold_handles[2] == 0) hold_handles[2] = input::push_direction_keys(2, direction_group(keys().direction_word(2)));
}

void main_t::detach_hold_providers() {
  if (hold_handles[1] != 0) input::remove_direction_keys(1, hold_handles[1]);
  if (hold_handles[2] != 0) input::remove_direction_keys(2, hold_handles[2]);
  if (hold_handles[0] != 0) input::remove_hold_provider(hold_handles[0]);
  hold_handles[0] = hold_handles[1] = hold_handles[2] = 0;
}

}  // namespace sorvane::battle
