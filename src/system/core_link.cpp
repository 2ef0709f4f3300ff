#include "system/core_link.h"

#include "app/shell/screen_geometry.h"
#include "core/scene/core.h"
#include "device/input/di_application.h"
#include "system/core_hooks.h"

void menu_core_host_t::add_system_menu_core_hook(sorvane::core::core_t& core) { AddSystemMenuCoreHook(&core); }

void menu_core_host_t::remove_system_menu_core_hook(sorvane::core::core_t& core) { RemoveSystemMenuCoreHook(&core); }

sorvane::input::input_t::cursor_t menu_core_host_t::cursor() const {
  const DIApplication& input = DIApplication::Instance();
  sorvane::input::input_t::cursor_t cursor;
  cursor.x = input.pointer.x;
  cursor.y = input.pointer.y;
  cursor.inside = OnClientArea(input.pointer.x, input.pointer.y);
  cursor.wheel = static_cast<int>(input.wheelTotal);
  return cursor;
}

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
