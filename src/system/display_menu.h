// The display settings as an in-game menu (window commands 41011 to 41015, and the system menu's
// settings entry): window, full screen, or a window of the desktop's size, and the voice page.
// Choosing a mode switches to it at once; the current mode is marked.
#pragma once

#include "system/toplevel_menu.h"

// Item ids: the screen mode plus one (0 is a disabled item); kDisplayMenuVoices opens the voice
// page; kDisplayMenuBack closes the menu.
constexpr int kDisplayMenuVoices = 8;
constexpr int kDisplayMenuBack = 9;

class display_menu_t : public toplevel_menu_ex {
 public:
  // The entries are the screen modes (0 window, 1 full screen, 2 desktop-sized window); the current
  // mode's entry starts under the cursor. A chosen mode goes to the shell's screen-mode switch.
  explicit display_menu_t(int current_mode);
  void OnDecide(menu2::CMenu2& menu, bool decided, const menu2::Cell* cell) override;
  bool WindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  int pending_mode_ = -1;
};

// Opens the menu unless one is open; false when it was not opened.
bool OpenDisplayMenu(int current_mode);
