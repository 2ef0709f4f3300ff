// The title's context menu: what the title showed as the window menu's pop-up of saved games
// (message 0x400), as an in-game menu. Its entries come from the game (the load commands of the
// saved slots); choosing one posts its window command, as the pop-up did.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "system/toplevel_menu.h"

struct title_context_entry_t {
  std::string text;  // in the game's code page
  int command = 0;   // the window command it posts
};

class title_context_menu_t : public toplevel_menu_ex {
 public:
  explicit title_context_menu_t(const std::vector<title_context_entry_t>& entries);
  void OnDecide(menu2::CMenu2& menu, bool decided, const menu2::Cell* cell) override;
  bool WindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
};

// The entries of the menu, refreshed each time it opens; unset: the menu has only its way back.
std::function<std::vector<title_context_entry_t>()>& TitleContextEntries();
// Opens the menu unless one is open; false when it was not opened.
bool OpenTitleContextMenu();
