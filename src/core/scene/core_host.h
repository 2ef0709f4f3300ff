// What a scene core asks of the layers above it (the shell's process stack and system menu, the
// input device, the debug overlay, the drawing device). The shell installs one host; without it a
// core behaves as the only scene of an active window and draws nothing of its own.
#pragma once

#include "core/input.h"

namespace sorvane::core {

class core_t;

class host_t {
 public:
  virtual ~host_t() = default;

  // The system menu tells registered cores when its first menu opens and its last one closes
  // (core_t::on_system_menu_open / on_system_menu_close).
  virtual void add_system_menu_core_hook(core_t& core) { (void)core; }
  virtual void remove_system_menu_core_hook(core_t& core) { (void)core; }

  // The game window is the active window.
  virtual bool window_active() const { return true; }
  // The setting that pauses the game while the window is inactive.
  virtual bool pause_when_inactive() const { return false; }
  // The core's owner (its process) lets it run.
  virtual bool owner_enabled(const core_t& core) const {
    (void)core;
    return true;
  }
  // The core's process is the top of the process stack.
  virtual bool is_top(const core_t& core) const {
    (void)core;
    return true;
  }
  // The core is the top entry of the core stack (every core while the stack holds none).
  virtual bool is_front(const core_t& core) const;
  // The pointer device as the input state reports it.
  virtual input::input_t::cursor_t cursor() const { return {}; }

  // Attaches the debug overlay to the core (on activation).
  virtual void attach_debug(core_t& core);
  // Re-reads the input devices and clears their pending triggers.
  virtual void refresh_input() {}

  // Draws the next process below the core's process whose draw flag is set (that flag cleared
  // during the call); false when there is none.
  virtual bool draw_process_below(core_t& core) {
    (void)core;
    return false;
  }
  // Clears depth and stencil, and the target to 0xff000000 when `target` is set.
  virtual void clear(bool target) { (void)target; }
};

// The installed host (a default one that does nothing when none is installed).
host_t& host();
void set_host(host_t* host);

}  // namespace sorvane::core
