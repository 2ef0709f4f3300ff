#include "system/core_link.h"

#include "app/settings/main_settings.h"
#include "app/shell/process.h"
#include "app/shell/scene_processes.h"
#include "app/shell/screen_geometry.h"
#include "app/shell/window_activity.h"
#include "core/scene/core.h"
#include "device/d3d/graphic_scopes.h"
#include "device/input/di_application.h"
#include "system/core_hooks.h"

void menu_core_host_t::add_system_menu_core_hook(sorvane::core::core_t& core) { AddSystemMenuCoreHook(&core); }

void menu_core_host_t::remove_system_menu_core_hook(sorvane::core::core_t& core) { RemoveSystemMenuCoreHook(&core); }

bool menu_core_host_t::window_active() const { return MainWindowActive(); }

bool menu_core_host_t::pause_when_inactive() const {
  return sorvane::settings::MainSettingValues().Get("PauseInactive") != 0;
}

sorvane::input::input_t::cursor_t menu_core_host_t::cursor() const {
  const DIApplication& input = DIApplication::Instance();
  sorvane::input::input_t::cursor_t cursor;
  cursor.x = input.pointer.x;
  cursor.y = input.pointer.y;
  cursor.inside = OnClientArea(input.pointer.x, input.pointer.y);
  cursor.wheel = static_cast<int>(input.wheelTotal);
  return cursor;
}

namespace {

// Clears a process's draw flag for its lifetime and puts the flag back as it was; the process is
// held meanwhile, so a process that releases itself during the call is still there to restore.
class draw_flag_off_t {
 public:
  explicit draw_flag_off_t(CProcess* process) : hold_(process), process_(process), was_(process->draw_enabled) {
    process_->draw_enabled = 0;
  }
  ~draw_flag_off_t() { process_->draw_enabled = was_; }
  draw_flag_off_t(const draw_flag_off_t&) = delete;
  draw_flag_off_t& operator=(const draw_flag_off_t&) = delete;

 private:
  process_hold_t hold_;
  CProcess* process_;
  BYTE was_;
};

}  // namespace

bool menu_core_host_t::draw_process_below(sorvane::core::core_t& core) {
  int depth = 0;
  while (GetProcessAt(depth) != nullptr && sorvane::process::ProcessCore(GetProcessAt(depth)) != &core) ++depth;
  CProcess* own = GetProcessAt(depth);
  if (own == nullptr) return false;
  for (CProcess* below = GetProcessAt(++depth); below != nullptr; below = GetProcessAt(++depth)) {
    if (below->draw_enabled == 0) continue;
    // The scene below may itself draw the first drawing process it finds on the stack (the
    // scenario draws another scene as its backdrop): the core's own process is in the middle of
    // its draw, so it is hidden from that search. Drawn again from inside its own draw, it would
    // draw its nodes twice and could end its scene and free its core while the outer draw still
    // walks it.
    draw_flag_off_t own_off(own);
    draw_flag_off_t below_off(below);
    below->Draw();
    return true;
  }
  return false;
}

void menu_core_host_t::clear(bool target) {
  IDirect3DDevice9* device = sorvane::graphic::current_device();
  if (device == nullptr) return;
  const DWORD what = D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL | (target ? D3DCLEAR_TARGET : 0);
  device->Clear(0, nullptr, what, 0xff000000, 1.0f, 0);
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
