/*
 * Shows the menu that picks the screen mode, with entries for the voice settings and for going
 * back. A picked mode is not applied at once: OnDecide stores it in pending_mode_, and
 * WindowMessage carries it out at the next toplevel tick. The menu stays open after a switch;
 * going back or cancelling closes it.
 */
#include "system/display_menu.h"

#include <memory>

#include "app/shell/messages.h"
#include "app/shell/screen_mode.h"
#include "core/log.h"
#include "system/system_flows.h"
#include "system/system_services.h"
#include "system/voice_menu.h"

namespace {

// The position in this list is the mode number given to ChangeScreenMode, so the order matters.
constexpr const char* kModeNames[] = {"ウィンドウ表示", "フルスクリーン", "デスクトップサイズのウィンドウ"};

void play(const char* cue) { PlaySystemSound(cue); }

}  // namespace

display_menu_t::display_menu_t(int current_mode) : toplevel_menu_ex(AnySystemMenuFlagOpen()) {
  menu2::CMenu2& m = menu();
  m.wrapVertical = true;
  for (int mode = 0; mode < 3; ++mode) {
    // Modes are stored one higher, leaving 0 to mean no item in OnDecide.
    menu2::CMenu2Item item(0, GameText(kModeNames[mode]), any::CAny(mode + 1));
    m.Items().push_back(std::move(item));
    m.UpdateHoverTip(menu2::Cell{-1, -1});
  }
  menu2::CMenu2Item voices(0, GameText("ボイス設定"), any::CAny(kDisplayMenuVoices));
  m.Items().push_back(std::move(voices));
  m.UpdateHoverTip(menu2::Cell{-1, -1});
  menu2::CMenu2Item back(0, GameText("戻る"), any::CAny(kDisplayMenuBack));
  m.Items().push_back(std::move(back));
  m.UpdateHoverTip(menu2::Cell{-1, -1});
  // The modes were added first, so a mode's number is also its row.
  if (current_mode >= 0 && current_mode < 3) m.SetCursor(menu2::Cell{m.GetCursor().column, current_mode}, true);
}

void display_menu_t::OnDecide(menu2::CMenu2& m, bool decided, const menu2::Cell* cell) {
  const menu2::CMenu2Item* item = decided && cell ? m.GetItem(*cell) : nullptr;
  const int id = item ? item->Id() : 0;
  if (!decided || id == kDisplayMenuBack) {
    play("se002");
    Close(false);
    return;
  }
  if (id == kDisplayMenuVoices) {
    play(OpenVoiceMenu() ? "se001" : "se003");
    return;
  }
  if (id < 1 || id > 3) return;
  // The switch resets the device: it waits for the next tick, outside the toolkit's input walk.
  pending_mode_ = id - 1;
}

bool display_menu_t::WindowMessage(HWND, UINT message, WPARAM, LPARAM) {
  if (message != kMsgToplevelTick || pending_mode_ < 0) return true;
  const int mode = pending_mode_;
  // Cleared before the switch, so a tick handled while the switch runs finds nothing pending.
  pending_mode_ = -1;
  bool changed = false;
  const bool switched = ChangeScreenMode(mode, &changed);
  DebugPrintf("Display settings: mode %d %s", mode, switched ? "set" : "refused");
  // The scene's settings screens listen for a changed setting.
  if (changed) PostMessage(MainWindow(), kMsgSettingsChanged, 0, 0);
  play(switched ? "se001" : "se003");
  return true;
}

// Returns false when this menu is already open.
bool OpenDisplayMenu(int current_mode) {
  if (IsToplevelMenuOpen<display_menu_t>()) return false;
  PushToplevelMenu(std::make_shared<display_menu_t>(current_mode));
  return true;
}
