#include "game/system_screens.h"

#include <SDL.h>

#include <vector>

#include "adv/engine/script_engine.h"
#include "adv/process/scenario_services.h"
#include "adv/reset/scenario_reset.h"
#include "adv/sound/scenario_movie.h"
#include "app/shell/application_identity.h"
#include "app/shell/messages.h"
#include "app/shell/screen_mode.h"
#include "core/core_host.h"
#include "device/d3d/graphic_scopes.h"
#include "device/input/di_application.h"
#include "game/system_links.h"
#include "system/core_link.h"
#include "system/display_menu.h"
#include "system/message_box.h"
#include "system/system_flows.h"
#include "system/system_menu.h"
#include "system/system_services.h"
#include "system/toplevel_background.h"
#include "system/toplevel_process.h"

namespace {

menu_core_host_t& core_host() {
  static menu_core_host_t host;
  return host;
}

void play_se(const char* cue) { ScenarioServices().movieSound->PlaySound(cue); }

// The system dialog of a box that cannot be shown in the game (a failure while closing, a movie).
int system_dialog(const std::string& text, const std::string& caption, unsigned style, bool headless) {
  std::vector<message_box_button_t> buttons = MessageBoxButtons(style);
  if (buttons.empty()) buttons.push_back({"ＯＫ", kAnswerOk});
  if (headless) return buttons.front().id;
  std::vector<SDL_MessageBoxButtonData> data;
  for (const message_box_button_t& b : buttons) data.push_back({0, b.id, b.caption});
  SDL_MessageBoxData box{};
  box.flags = SDL_MESSAGEBOX_INFORMATION;
  box.title = caption.c_str();
  box.message = text.c_str();
  box.numbuttons = static_cast<int>(data.size());
  box.buttons = data.data();
  int answer = 0;
  ModalDialogOpen = true;
  const bool shown = SDL_ShowMessageBox(&box, &answer) == 0;
  ModalDialogOpen = false;
  return shown ? answer : MessageBoxCancelAnswer(style);
}

}  // namespace

void InstallSystemScreens(bool headless) {
  sorvane::core::set_host(&core_host());
  InstallCoreNotification();
  InstallToplevelBackground();
  toplevel_services_t& t = ToplevelServices();
  t.clear_black = [] {
    if (IDirect3DDevice9* d = sorvane::graphic::current_device())
      d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xff000000, 1.0f, 0);
  };

  system_services_t& s = SystemServices();
  s.play_se = play_se;
  s.use_system_dialog = [] { return IsQuitting() || ScenarioMoviePlaying(); };
  s.system_dialog = [headless](const std::string& text, const std::string& caption, unsigned style) {
    return system_dialog(text, caption, style, headless);
  };
  s.restart_game = [] { RestartGame(); };
  s.full_screen = [] { return CurrentScreenMode() == 1; };

  // A reset closes the menus before it lets go of the processes.
  ScenarioResetHooks().close_toplevel_menus = CloseAllToplevelMenus;

  shell_hooks_t& h = ShellHooks();
  h.play_se = play_se;
  h.run_quit_flow = RunQuitFlow;
  h.run_restart_flow = RunRestartFlow;
  h.restart_game = [] { RestartGame(); };
  h.toggle_system_menu = ToggleSystemMenu;
  h.display_settings = [](int) {
    OpenDisplayMenu(CurrentScreenMode(), [](int mode) { return ChangeScreenMode(mode); });
  };
  h.run_save_load_command = [](int id, int mode, int notice) { RunSaveLoadCommand(id, mode, notice); };
  InstallSystemLinks();
}

void RemoveSystemScreens() {
  CloseAllToplevelMenus();
  RemoveSystemLinks();
  ScenarioResetHooks().close_toplevel_menus = nullptr;
  shell_hooks_t& h = ShellHooks();
  h.play_se = nullptr;
  h.run_quit_flow = nullptr;
  h.run_restart_flow = nullptr;
  h.restart_game = nullptr;
  h.toggle_system_menu = nullptr;
  h.run_save_load_command = nullptr;
  SystemServices() = system_services_t{};
  ToplevelServices() = toplevel_services_t{};
  sorvane::core::set_host(nullptr);
}
