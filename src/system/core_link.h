// Joins the scene cores to the top-level menus and the input: a core host that lists every core
// made while it is installed and reports the pointer to them, and the notification that pauses the
// cores when the first menu opens and gives them their resume delay when the last one closes.
#pragma once

#include "core/scene/core_host.h"

class menu_core_host_t : public sorvane::core::host_t {
 public:
  void add_system_menu_core_hook(sorvane::core::core_t& core) override;
  void remove_system_menu_core_hook(sorvane::core::core_t& core) override;
  // The shell's pointer: its place in client pixels (where the scenes' cameras project), whether it
  // lies on the client area, and the wheel's movements added up.
  sorvane::input::input_t::cursor_t cursor() const override;
};

// Makes the core list tell the cores through their own operations.
void InstallCoreNotification();
