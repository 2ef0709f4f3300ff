/*
 * Answers the scenario's requests about slots, save points and menus by passing them on to the
 * save files, the quick slot test and the top-level menus. The object has no state of its own, so
 * each answer is worked out at the time of the call. Starting puts it in the slot the scenario
 * asks through, and stopping empties that slot.
 */
#include "system/scenario_system_screens.h"

#include <string>

#include "adv/system/system_commands.h"
#include "save/save_game.h"
#include "save/slot_table.h"
#include "system/file_menu_state.h"
#include "system/system_menu.h"
#include "system/toplevel_menu.h"

namespace {

class scenario_system_screens_t final : public ScenarioSystemScreens {
 public:
  int LastUsedSlot() override { return AutoSlotState().latest; }
  void SelectLatestAutoSlot() override { SelectLatestAutoSaveSlot(); }
  void LoadGameData(int command, bool flag, int) override { ::LoadGameData(command, flag); }
  bool QuickSlotFilled() override { return QuickSlotHoldsSave(); }
  // A script's save point always fills the header (an empty title keeps the previous one).
  void PushGameData(const std::string& label, const char* title, bool flag) override {
    ::PushGameData(title != nullptr ? title : "", label.empty() ? nullptr : label.c_str(), flag, true, false,
                   kSaveTargetCurrent, nullptr);
  }
  // The leading :: is needed: without it the member would call itself without end, as would
  // OpenLoadMenu and LoadSystemSaveData below.
  bool OpenSaveMenu(bool from_script, bool force_switch) override { return ::OpenSaveMenu(from_script, force_switch); }
  bool OpenLoadMenu(bool from_script) override { return ::OpenLoadMenu(from_script); }
  // The page holds its input while a menu lies over it.
  bool ToplevelMenuOpen() override { return !ToplevelMenus().empty(); }
  void CloseToplevelMenus() override { CloseAllToplevelMenus(); }
  void LoadSystemSaveData() override { ::LoadSystemSaveData(); }
  bool CloseSystemMenu() override { return ::CloseSystemMenu(false); }
};

}  // namespace

void StartScenarioSystemScreens() {
  static scenario_system_screens_t screens;
  SystemScreensSlot().Use(&screens);
}

void StopScenarioSystemScreens() { SystemScreensSlot().Use(nullptr); }
