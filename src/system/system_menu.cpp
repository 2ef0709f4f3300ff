/*
 * Builds the system menu's entries, carries out the chosen one, and opens or closes the menu and
 * the save and load screens. The constructor settles which entries are enabled; OnDecide then
 * pushes a screen, closes the menu or posts a command to the main window. While the menu is open,
 * WindowMessage sees such commands and renames the screen-mode entry or clears the menus away for
 * the settings. Open, close and toggle search the shared menu stack afresh and keep no flag of
 * their own.
 */
#include "system/system_menu.h"

#include <cfloat>
#include <string>
#include <utility>

#include "adv/layers/layer_list.h"
#include "adv/process/system_flags.h"
#include "adv/sound/scenario_movie.h"
#include "app/settings/key_custom.h"
#include "app/shell/messages.h"
#include "core/log.h"
#include "device/input/di_application.h"
#include "system/system_services.h"

namespace {

void play(const char* cue) { PlaySystemSound(cue); }

void add_entry(menu2::CMenu2& m, const char* text, int id, bool enabled) {
  // A disabled entry gets an empty value in place of its id, so OnDecide matches no case and
  // refuses it.
  menu2::CMenu2Item item(0, GameText(text), enabled ? kSystemMenuEnabled : kSystemMenuDisabled,
                         enabled ? any::CAny(id) : any::CAny());
  m.Items().push_back(std::move(item));
  m.UpdateHoverTip(menu2::Cell{-1, -1});
}

}  // namespace

ServiceSlot<SaveLoadScreenMaker, NullSaveLoadScreenMaker>& SaveLoadScreensSlot() {
  static ServiceSlot<SaveLoadScreenMaker, NullSaveLoadScreenMaker> slot;
  return slot;
}

// Names the mode the switch leads to, not the current one: in full screen it offers the window.
const char* ScreenModeEntryText() { return FullScreen() ? "ウィンドウ表示にする" : "フルスクリーンにする"; }

bool IsSaveLoadMenuOpen() { return IsToplevelMenuOpen<save_load_menu_t>(); }

system_menu_t::system_menu_t() : toplevel_menu_ex(true) {
  menu2::CMenu2& m = menu();
  m.wrapVertical = true;
  // Whether an entry is enabled is settled here once; a flag that changes while the menu is open
  // does not alter it.
  const bool screens_free = !IsSaveLoadMenuOpen();
  add_entry(m, "セーブ", kSystemMenuSave, screens_free && GetSystemFlag(kSystemFlagSaveAllowed));
  add_entry(m, "ロード", kSystemMenuLoad, screens_free && GetSystemFlag(kSystemFlagLoadAllowed));
  add_entry(m, ScreenModeEntryText(), kSystemMenuScreenMode, true);
  add_entry(m, "環境設定", kSystemMenuSettings, true);
  add_entry(m, "タイトルに戻る", kSystemMenuTitle, GetSystemFlag(kSystemFlagTitleAllowed));
  add_entry(m, "ゲーム終了", kSystemMenuQuit, true);
  add_entry(m, "戻る", kSystemMenuBack, true);
}

void system_menu_t::OnDecide(menu2::CMenu2& m, bool decided, const menu2::Cell* cell) {
  if (!decided) {
    play("se002");
    CloseSystemMenu(false);
    return;
  }
  const menu2::CMenu2Item* item = cell ? m.GetItem(*cell) : nullptr;
  if (!item) return;
  const int id = item->Id();
  DIApplication::Instance().Refresh();
  DrainKeyMessages();
  DrainMouseMessages();
  switch (id) {
    case kSystemMenuSave:
    case kSystemMenuLoad: {
      SaveLoadScreenMaker& screens = *SaveLoadScreensSlot();
      // The system-menu flag makes IsSystemMenuAvailable answer false while the screen is up, so
      // the key cannot close the menu beneath it.
      std::shared_ptr<save_load_menu_t> screen =
          id == kSystemMenuSave ? screens.MakeSaveMenu(true, false) : screens.MakeLoadMenu(true);
      if (!screen) {
        play("se003");
        return;
      }
      play("se001");
      PushToplevelMenu(std::move(screen));
      return;
    }
    case kSystemMenuBack:
      play("se002");
      CloseSystemMenu(false);
      return;
    case kSystemMenuScreenMode:
      play("se001");
      PostMessage(MainWindow(), WM_COMMAND, kCmdToggleFullScreen, 0);
      return;
    case kSystemMenuSettings:
      play("se001");
      // Closing may destroy this menu, so only the global window and constants are used after it.
      CloseSystemMenu(false);
      PostMessage(MainWindow(), WM_COMMAND, kCmdSettingsDialog, 0);
      return;
    case kSystemMenuTitle:
      PostMessage(MainWindow(), WM_COMMAND, kCmdReturnToTitle, 0);
      return;
    case kSystemMenuQuit:
      PostMessage(MainWindow(), WM_CLOSE, 0, 0);
      return;
    default:
      play("se003");  // a disabled entry
      return;
  }
}

bool system_menu_t::WindowMessage(HWND, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_COMMAND && LOWORD(wparam) == kCmdToggleFullScreen) {
    // Posted, not done at once: the command has yet to go on to the window procedure, and the
    // caption must be read after the mode has changed.
    PostMessage(MainWindow(), kMsgScreenModeChanged, 0, 0);
    return true;
  }
  if (message == WM_COMMAND && LOWORD(wparam) == kCmdSettingsDialog) {
    // The settings open once every menu is gone; what lay under the menus takes the pointer afresh.
    CloseAllToplevelMenus();
    PostPointerMove();
    // Returning false holds this message back; the posted copy arrives when no menu is left to
    // catch it.
    PostMessage(MainWindow(), WM_COMMAND, kCmdSettingsDialog, 0);
    return false;
  }
  if (message == kMsgScreenModeChanged) {
    menu2::CMenu2& m = menu();
    const std::string text = GameText(ScreenModeEntryText());
    for (menu2::CMenu2Item& item : m.Items())
      if (item.Id() == kSystemMenuScreenMode && item.caption != text) {
        item.caption = text;
        item.Touch();
      }
    if (!menu2::IsAuto(m.size[0])) {
      m.size[0] = FLT_MIN;
      m.flags |= menu2::kStage1;
    }
    return true;
  }
  if (message == kMsgToplevelTick) {
    // The key bound to the system menu toggles it; otherwise the scene below keeps running.
    const int key = GetSystemMenuKey();
    if (key <= 0) return true;
    const DIApplication& in = DIApplication::Instance();
    const bool pressed = in.KeyTrigger(key);
    // With the key held since opening, the flag stays false and a trigger is ignored; the first
    // tick with the key up sets it, and the next press closes the menu.
    if (!in.KeyDown(key)) key_seen_up_ = true;
    if (!pressed || !key_seen_up_ || !IsSystemMenuAvailable()) return true;
    play(ToggleSystemMenu() ? "se001" : "se003");
    DIApplication::Instance().Refresh();
    return false;
  }
  return true;
}

bool OpenSystemMenu() {
  if (IsToplevelMenuOpen<system_menu_t>()) return false;
  PushToplevelMenu(std::make_shared<system_menu_t>());
  DebugPrintf("System menu: opened");
  return true;
}

bool CloseSystemMenu(bool result) {
  bool closed = false;
  for (;;) {
    // The search starts over after each close because Close erases from the stack, which
    // invalidates iterators into it; the copied pointer keeps the menu alive during its own Close.
    std::shared_ptr<toplevel_menu_t> found;
    for (const auto& m : ToplevelMenus())
      if (dynamic_cast<system_menu_t*>(m.get())) {
        found = m;
        break;
      }
    if (!found) return closed;
    found->Close(result);
    DebugPrintf("System menu: closed");
    closed = true;
  }
}

bool IsSystemMenuAvailable() {
  if (IsToplevelMenuOpen<system_menu_t>()) {
    // With the save screen over the system menu the stack holds two flagged menus, and the one
    // that is not a system_menu_t gives false. Menus without the flag do not count.
    for (const auto& m : ToplevelMenus())
      if (m->system_menu() && !dynamic_cast<system_menu_t*>(m.get())) return false;
    return true;
  }
  if (IsQuitting()) return false;
  return !ScenarioMoviePlaying();
}

bool ToggleSystemMenu() {
  // Refused while a screen or box opened from the menu lies over it: nothing closes under it.
  if (!IsSystemMenuAvailable()) return false;
  if (IsToplevelMenuOpen<system_menu_t>()) return CloseSystemMenu(false);
  return OpenSystemMenu();
}

bool OpenSaveMenu(bool from_script, bool force_switch) {
  if (IsSaveLoadMenuOpen()) return false;
  std::shared_ptr<save_load_menu_t> screen = SaveLoadScreensSlot()->MakeSaveMenu(!from_script, force_switch);
  if (!screen) return false;
  PushToplevelMenu(std::move(screen));
  return true;
}

bool OpenLoadMenu(bool from_script) {
  if (IsSaveLoadMenuOpen()) return false;
  std::shared_ptr<save_load_menu_t> screen = SaveLoadScreensSlot()->MakeLoadMenu(!from_script);
  if (!screen) return false;
  PushToplevelMenu(std::move(screen));
  return true;
}
