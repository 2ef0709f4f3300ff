/*
 * Sets up and takes down the camp scene and passes on changes of the active player. The
 * constructor has the facilitator make the panels, adds a stepper for the process beneath, fills
 * the status panel and only then starts the facilitator, so each step can count on the ones before
 * it. Observers are held by weak pointers, and a notification also clears out those that have
 * died.
 */
#include "camp/system.h"

#include <algorithm>

#include "app/shell/process.h"
#include "camp/balloon_viewer.h"
#include "camp/makers.h"
#include "camp/process_advancer.h"
#include "core/scene/core_host.h"
#include "device/input/di_application.h"
#include "widget/menu/menu.h"

namespace sorvane::camp {

namespace {

// The process that keeps running beneath the camp, and whether it is stepped on top.
struct successor_choice_t {
  CProcess* process = nullptr;
  bool forward_on_top = false;
};

// The script is preferred when both could be chosen. The process found may be null, and then the
// constructor makes no stepper.
successor_choice_t choose_successor(const facilitator_t& facilitator) {
  if (facilitator.script_successor) return {FindProcess("Script"), true};
  if (!facilitator.no_battle_successor) return {FindProcess("Battle"), false};
  return {};
}

}  // namespace

// The raw pointers are read from the members, not from the moved-from pair, so io and facilitator
// must stay declared before them.
system_t::system_t(io_pair_t io_and_facilitator)
    : core::core_t(weak_from_this()),
      io(std::move(io_and_facilitator.first)),
      facilitator(std::move(io_and_facilitator.second)),
      io_raw(io.get()),
      facilitator_raw(facilitator.get()) {
  if (facilitator) {
    facilitator->make_status_viewer(status_viewer, *this);
    facilitator->make_money_viewer(money_viewer, *this);
    facilitator->make_balloon_viewer(balloon_viewer, *this);
  }
  draw_scene_below = true;
  widget::menu::default_colour() = 0xff000000;
  if (facilitator) {
    const successor_choice_t successor = choose_successor(*facilitator);
    if (successor.process) {
      std::shared_ptr<process_advancer_t> stepper = make_process_advancer(successor.process, successor.forward_on_top);
      advancers().push_derived(stepper);
      suicides().adopt_derived(stepper);
    }
  }
  if (status_viewer) status_viewer->refresh();
  if (facilitator) facilitator->start(*this);
  core::host().attach_debug(*this);
  core::host().refresh_input();
}

system_t::~system_t() {
  running = false;
  switch_observers.clear();
  switch_observers.shrink_to_fit();
  balloon_viewer.reset();
  reset_viewer_slot(money_viewer);
  reset_viewer_slot(status_viewer);
  facilitator.reset();
  // Released last, so that io_raw still points to a live object while the panels and the
  // facilitator are destroyed.
  io.reset();
}

void system_t::notify_switch_player(int player) {
  // Observers may register or leave while they are told: walk by index.
  for (std::size_t i = 0; i < switch_observers.size();) {
    // The locked pointer keeps the observer alive until its callback returns.
    if (std::shared_ptr<on_switch_player_t> observer = switch_observers[i].lock()) {
      observer->on_switch_player(player);
      ++i;
    } else {
      // The index stays put: when the second of three has expired, the third slides to index 1 and
      // is told next.
      switch_observers.erase(switch_observers.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

void system_t::add_focus_objects(std::vector<std::shared_ptr<void>>& focus, const help_ref_t& help) {
  if (help.object) focus.push_back(help.object);
  if (help.show_balloon && balloon_viewer) focus.push_back(balloon_viewer->sheer(true));
}

int xinput_pad_index() { return DIApplication::Instance().XInputUserIndex(); }

}  // namespace sorvane::camp
