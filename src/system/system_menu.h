// The in-game system menu: a short list opened with F6 (or the message window's menu button) over
// the running scene, offering saving, loading, the screen-mode switch, the settings, returning to
// the title, quitting and going back. The screens and boxes it opens carry its system-menu flag.
#pragma once

#include <memory>

#include "core/absent_part_notice.h"
#include "core/service_slot.h"
#include "system/toplevel_menu.h"

// Base of the save and load screens, so that the menus can tell one is open. The screens take no
// window messages of their own: they register no handler with the SystemMenu process.
class save_load_menu_t : public toplevel_menu_t {
 public:
  using toplevel_menu_t::toplevel_menu_t;
};

// The makers of the save and load screens (src/saveload), which put their object in the slot
// (system-menu flag, force switch); without them, or when they make none, the entry is refused.
class SaveLoadScreenMaker {
 public:
  virtual ~SaveLoadScreenMaker() = default;
  virtual std::shared_ptr<save_load_menu_t> MakeSaveMenu(bool system_menu, bool force_switch) = 0;
  virtual std::shared_ptr<save_load_menu_t> MakeLoadMenu(bool system_menu) = 0;
};

class NullSaveLoadScreenMaker : public SaveLoadScreenMaker {
 public:
  std::shared_ptr<save_load_menu_t> MakeSaveMenu(bool, bool) override { return notice.Answer(nullptr); }
  std::shared_ptr<save_load_menu_t> MakeLoadMenu(bool) override { return notice.Answer(nullptr); }
  AbsentPartNotice notice{"save and load screens"};
};

ServiceSlot<SaveLoadScreenMaker, NullSaveLoadScreenMaker>& SaveLoadScreensSlot();

// Item ids of the entries (0 for a disabled entry).
enum : int {
  kSystemMenuSave = 1,
  kSystemMenuLoad = 2,
  kSystemMenuBack = 3,
  kSystemMenuScreenMode = 4,
  kSystemMenuSettings = 5,
  kSystemMenuTitle = 6,
  kSystemMenuQuit = 7,
};
// The system flags that allow loading, saving and returning to the title.
constexpr int kSystemFlagLoadAllowed = 0, kSystemFlagSaveAllowed = 1, kSystemFlagTitleAllowed = 2;
// The screen mode changed: the screen-mode entry follows.
constexpr UINT kMsgScreenModeChanged = 1109;
constexpr int kCmdSettingsDialog = 41012;
constexpr D3DCOLOR kSystemMenuEnabled = 0xFFFFFFFF, kSystemMenuDisabled = 0xFF808080;

class system_menu_t : public toplevel_menu_ex {
 public:
  system_menu_t();
  void OnDecide(menu2::CMenu2& menu, bool decided, const menu2::Cell* cell) override;
  bool WindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  // The system menu's own key counts only after it was seen up while the menu is open, so the press
  // that opened the menu, or a key held then, does not close it.
  bool key_seen_up_ = false;
};

// The text of the screen-mode entry in the current mode.
const char* ScreenModeEntryText();

bool OpenSystemMenu();
bool CloseSystemMenu(bool result);
bool IsSystemMenuAvailable();
bool ToggleSystemMenu();
bool IsSaveLoadMenuOpen();
// Unless a save or load screen is open: makes one (with the system-menu flag when the call does not
// come from a script), pushes it and returns true.
bool OpenSaveMenu(bool from_script, bool force_switch);
bool OpenLoadMenu(bool from_script);
