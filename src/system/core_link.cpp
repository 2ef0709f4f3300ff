#include "system/core_link.h"

#include "core/scene/core.h"
#include "system/core_hooks.h"

void menu_core_host_t::add_system_menu_core_hook(sorvane::core::core_t& core) { AddSystemMenuCoreHook(&core); }

void menu_core_host_t::remove_system_menu_core_hook(sorvane::core::core_t& core) { RemoveSystemMenuCoreHook(&core); }

void InstallCoreNotification() {
  SetCoreNotification([](bool opening, std::uint8_t, void* core) {
    auto* c = static_cast<sorvane::core::core_t*>(core);
    if (opening) {
      c->on_system_menu_open();
    } else {
      c->on_system_menu_close();
    }
  });
}
