// The game's window as the disguise screens use it (title, icon, hiding and minimising, the system
// pointer), through SDL.
#pragma once

#include "disguise/disguise_window.h"

class sdl_disguise_window_t final : public DisguiseWindow {
 public:
  std::string Title() override;
  void SetTitle(const std::string& title) override;
  // The task-tray kind hides the window while its icon stands in the desktop's notification area
  // (disguise/status_notifier_area.h).
  void Hide(bool hidden) override;
  void Show(int command) override;
  // The icon's picture is drawn by the program (window_icons.h); the game's own is put on the window
  // when it opens.
  void SetIcon(int icon) override;
  void ShowSystemPointer(bool shown) override;
  // 96 times the window's drawable pixels per window unit: SDL scales a window only on a display
  // of high density.
  int VerticalDpi() override;

 private:
  int saved_pointer_ = -1;  // the system pointer's visibility before it was shown
};
