// Joins the scene cores to the top-level menus, the process stack, the window and the input: a core
// host that lists every core made while it is installed, answers whether the window is active, draws the process below
// a core that shows the scene beneath it, clears the frame for the cores and reports the pointer to them, and the
// notification that pauses the cores when the first menu opens and gives them their resume delay when the last one
// closes.
#pragma once

#include "core/scene/core_host.h"

class menu_core_host_t : public sorvane::core::host_t {
 public:
  void add_system_menu_core_hook(sorvane::core::core_t& core) override;
  void remove_system_menu_core_hook(sorvane::core::core_t& core) override;
  // The shell's window activity and the setting that pauses the scenes while the window is inactive.
  bool window_active() const override;
  bool pause_when_inactive() const override;
  // The shell's pointer: its place in client pixels (where the scenes' cameras project), whether it
  // lies on the client area, and the wheel's movements added up.
  sorvane::input::input_t::cursor_t cursor() const override;
  // Only the top process draws a frame: a core that shows the scene beneath it (the camp over the
  // story or a battle) has the first process below its own with its draw flag set draw first, that
  // flag cleared during the call. False when the core has no process or none below it draws.
  bool draw_process_below(sorvane::core::core_t& core) override;
  // Depth and stencil, and the target to opaque black when `target` is set: a core drawn alone
  // starts from a clear frame, one over the scene below keeps the scene's pixels.
  void clear(bool target) override;
};

// Makes the core list tell the cores through their own operations.
void InstallCoreNotification();
