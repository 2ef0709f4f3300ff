/*
 * Builds an in-game menu from a list of command entries plus a closing way back, and turns the
 * player's choice into a window command. OpenTitleContextMenu gets the list from the function kept
 * in TitleContextEntries, builds the menu and pushes it; OnDecide then posts the chosen command
 * and closes the menu.
 */
#include "title/title_context_menu.h"

#include <memory>

#include "app/shell/messages.h"
#include "system/system_services.h"

namespace {

constexpr int kBack = 0;  // the way back carries no command

void play(const char* cue) { PlaySystemSound(cue); }

}  // namespace

title_context_menu_t::title_context_menu_t(const std::vector<title_context_entry_t>& entries)
    : toplevel_menu_ex(false) {
  menu2::CMenu2& m = menu();
  m.wrapVertical = true;
  for (const title_context_entry_t& e : entries) {
    menu2::CMenu2Item item(0, e.text, any::CAny(e.command));
    m.Items().push_back(std::move(item));
    m.UpdateHoverTip(menu2::Cell{-1, -1});
  }
  menu2::CMenu2Item back(0, GameText("戻る"), any::CAny(kBack));
  m.Items().push_back(std::move(back));
  m.UpdateHoverTip(menu2::Cell{-1, -1});
}

void title_context_menu_t::OnDecide(menu2::CMenu2& m, bool decided, const menu2::Cell* cell) {
  const menu2::CMenu2Item* item = decided && cell ? m.GetItem(*cell) : nullptr;
  // A cancel, a missing cell and an Id() of 0 share this way out, and none of them posts a
  // command.
  if (!item || item->Id() == kBack) {
    play("se002");
    Close(false);
    return;
  }
  play("se001");
  PostMessage(MainWindow(), WM_COMMAND, static_cast<WPARAM>(item->Id()), 0);
  Close(true);
}

bool title_context_menu_t::WindowMessage(HWND, UINT, WPARAM, LPARAM) { return true; }

std::function<std::vector<title_context_entry_t>()>& TitleContextEntries() {
  static std::function<std::vector<title_context_entry_t>()> entries;
  return entries;
}

bool OpenTitleContextMenu() {
  if (IsToplevelMenuOpen<title_context_menu_t>()) return false;
  const auto& entries = TitleContextEntries();
  // An unset function is replaced by an empty list, since calling an empty std::function throws.
  PushToplevelMenu(std::make_shared<title_context_menu_t>(entries ? entries() : std::vector<title_context_entry_t>{}));
  return true;
}
