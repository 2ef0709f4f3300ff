// The screens and questions over the battle: the camp and shortcut screens, the battle log viewer,
// the operation guide, the radar mode and the battle's yes/no questions. Each opened screen is
// modal: it goes on the core state's modal stack and into the node's wait list, so the battle does
// not go on and no command is read until it closes. A screen that cannot be opened leaves the
// battle as it was (no sound, no wait).
#include "battle/commands/floor_commands.h"
#include "battle/interface/msgbox.h"
#include "battle/io/battle_io.h"
#include "battle/scene/main.h"
#include "battle/scene/scene_state.h"
#include "battle/services/battle_services.h"
#include "battle/services/interface.h"
#include "battle/system/system.h"
#include "data/state/game_variables.h"

namespace sorvane::battle {

namespace {

constexpr std::int32_t radar_variable = 5;
constexpr std::int32_t floor_variable = 7;
constexpr std::int32_t camp_screen = 1;
constexpr std::int32_t shortcut_screen = 10;

// The state of one question: what runs once the player has answered. The box lives on the battle's
// core, so the battle outlives every answer; the scene node is looked up when the answer comes.
struct ask_state_t {
  system_t* battle;
  main_t::continuation_t then;
  main_t::on_open_t on_open;

  // Yes shows the battle log first and goes on when it closes; no goes on at once.
  void answer(bool yes) {
    Interface::interface_t* ui = battle->interface.get();
    const std::shared_ptr<main_t> node = battle->main();
    if (!yes || ui == nullptr || !node) {
      go_on();
      return;
    }
    std::weak_ptr<void> viewer = ui->open_stable_log(0, [then = then, ui] { then(ui->secondary_driver()); });
    if (viewer.expired()) {
      go_on();
      return;
    }
    if (on_open) on_open(ui->join_secondary(), viewer);
    node->open_modal(viewer);
  }
  void go_on() const { then(battle->interface ? battle->interface->secondary_driver() : nullptr); }
};

// The radar mode after a step: back (step <= 0) 1 -> 3, 2 -> 1, 3 -> 2; forward 1 -> 2, 2 -> 3,
// 3 -> 1; any other mode stays.
std::int32_t next_radar_mode(std::int32_t mode, std::int32_t step) {
  if (mode < 1 || mode > 3) return mode;
  return step <= 0 ? (mode + 1) % 3 + 1 : mode % 3 + 1;
}

}  // namespace

void main_t::after_modal(inputter::state_t& state, bool play) {
  if (play && interface != nullptr) driver::push(interface->secondary_driver(), interface->play_se("se001", 1.0));
  state.fresh = 0;
  update_situation(state);
}

bool main_t::open_modal(const std::weak_ptr<void>& node) {
  if (node.expired()) return false;
  system->state().stack_push(node);
  modal_nodes.push_back(node);
  if (interface != nullptr) driver::push(interface->secondary_driver(), interface->play_se("se001", 1.0));
  return true;
}

bool main_t::open_modal_and_refresh(inputter::state_t& state, const std::weak_ptr<void>& node) {
  if (!open_modal(node)) return false;
  after_modal(state, false);
  return true;
}

void main_t::open_camp(inputter::state_t& state) {
  const std::weak_ptr<void> screen = battle_services().camp->open_from_battle(camp_screen, 0, make_battle_io());
  if (screen.expired()) return;
  if (interface != nullptr)
    driver::push(interface->secondary_driver(),
                 interface->caption(floor_name(data::get_variable(floor_variable)), screen.lock(), true));
  open_modal_and_refresh(state, screen);
}

void main_t::open_shortcut_screen(inputter::state_t& state, std::int32_t slot) {
  const std::weak_ptr<void> screen =
      battle_services().camp->open_from_battle(shortcut_screen, slot - 1, make_battle_io());
  open_modal_and_refresh(state, screen);
}

void main_t::open_log_viewer(inputter::state_t& state, std::int32_t scroll) {
  reopen_log = false;
  if (interface == nullptr) return;
  open_modal_and_refresh(state, interface->open_stable_log(scroll, nullptr));
}

void main_t::open_manual(inputter::state_t& state) {
  if (interface == nullptr) return;
  open_modal_and_refresh(state, interface->manual(nullptr));
}

void main_t::step_radar_mode(inputter::state_t& state, std::int32_t step) {
  const std::int32_t stored = data::get_variable(radar_variable);
  const std::int32_t old = stored == 0 ? 2 : stored;
  const std::int32_t mode = next_radar_mode(old, step);
  if (mode != stored) data::set_int_var(radar_variable, mode);
  const int shown = interface != nullptr ? interface->set_radar_mode(mode) : 1;
  if (old == shown) return;
  if (interface != nullptr) driver::push(interface->secondary_driver(), interface->play_se("se001", 1.0));
  state.fresh = 0;
  update_situation(state);
  take_resume_snapshot();
  state_dirty() = 0;
}

std::weak_ptr<void> main_t::ask(const std::shared_ptr<driver::has_push_t>& join, const std::string& question,
                                const std::string& second, continuation_t then, on_open_t on_open) {
  auto state = std::make_shared<ask_state_t>(ask_state_t{system, std::move(then), std::move(on_open)});
  const std::weak_ptr<Interface::query_msgbox_t> box = Interface::query(
      *system, question, second, [state](bool yes) { state->answer(yes); }, true);
  if (!box.expired() && interface != nullptr)
    driver::push(interface->secondary_driver(), interface->play_se("se001", 1.0));
  system->state().stack_push(box);
  if (state->on_open && !box.expired()) state->on_open(join, box);
  return box;
}

}  // namespace sorvane::battle
