/*
 * Connects the shell's window commands to the system flows by putting one object of thin
 * forwarding methods into the shell's slot. Stopping closes the menus first and then empties the
 * slot.
 */
#include "system/system_screens_start.h"

#include "adv/engine/script_engine.h"
#include "adv/reset/scenario_reset.h"
#include "app/shell/screen_mode.h"
#include "app/shell/shell_services.h"
#include "system/display_menu.h"
#include "system/file_menu_state.h"
#include "system/system_flows.h"
#include "system/system_menu.h"
#include "system/system_services.h"
#include "system/toplevel_menu.h"

namespace {

// The leading :: picks the free function of the same name; without it a method such as
// ToggleSystemMenu would call itself without end.
class system_shell_commands_t final : public ShellSystemCommands {
 public:
  void RunSaveLoadCommand(int command, int ask, int notice) override { ::RunSaveLoadCommand(command, ask, notice); }
  bool QuickEntryEnabled(int command) override { return ::QuickEntryEnabled(command); }
  void RunRestartFlow() override { ::RunRestartFlow(); }
  bool RunQuitFlow() override {
    ::RunQuitFlow();
    return true;
  }
  void RestartGame() override { ::RestartGame(); }
  void DisplaySettings(int) override { OpenDisplayMenu(CurrentScreenMode()); }
  bool ToggleSystemMenu() override { return ::ToggleSystemMenu(); }
  void PlaySound(const char* cue) override { PlaySystemSound(cue); }
};

}  // namespace

void StartSystemScreens() {
  // Static because the slot is given only its address, which must stay valid until
  // StopSystemScreens.
  static system_shell_commands_t commands;
  ShellSystemCommandsSlot().Use(&commands);
}

void StopSystemScreens() {
  CloseAllToplevelMenus();
  ShellSystemCommandsSlot().Use(nullptr);
}
