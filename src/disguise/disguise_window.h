// The game's window as the disguise screens use it: its title and its icon (a disguise puts its
// caption and its kind's icon there and gives the old ones back), hiding it behind the notification
// area's icon, minimising it when it loses the focus, and the system's own pointer, which the notepad
// shows as a window of the system would. Only the game reaches its window,
// so it puts its object in the slot; until then the null object answers with an empty title, and
// without a window to draw it in the notepad is not made (the black screen stands in).
#pragma once

#include <string>

#include "core/absent_part_notice.h"
#include "core/service_slot.h"
#include "platform/window_dpi.h"

// Show commands, as the window system numbers them.
inline constexpr int kShowHide = 0, kShowMinimised = 2, kShowNormal = 5, kShowRestore = 9;
inline constexpr int kGameIcon = 0, kDisguiseIcon = 237;
// The dots per inch of a display the window system does not scale.
inline constexpr int kStandardDpi = platform::kStandardDpi;

class DisguiseWindow {
 public:
  virtual ~DisguiseWindow() = default;
  virtual std::string Title() = 0;
  virtual void SetTitle(const std::string& title) = 0;
  // Hides (true) or shows the window.
  virtual void Hide(bool hidden) = 0;
  // Shows the window as a show command says: hidden, minimised, restored; the others show it as it
  // is.
  virtual void Show(int command) = 0;
  // The window's icon: a disguise kind's icon (237 the black screen and the task tray, 243 the
  // notepad), or 0 for the game's own.
  virtual void SetIcon(int icon) = 0;
  // Shows the system's pointer over the window (true); false puts back what was there before.
  virtual void ShowSystemPointer(bool shown) = 0;
  // The vertical dots per inch of the display as the window system scales the window: 96 unless the
  // display is scaled up (a high-density display gives more).
  virtual int VerticalDpi() = 0;
};

class NullDisguiseWindow : public DisguiseWindow {
 public:
  std::string Title() override { return notice.Answer(std::string()); }
  void SetTitle(const std::string&) override { notice.Note(); }
  void Hide(bool) override { notice.Note(); }
  void Show(int) override { notice.Note(); }
  void SetIcon(int) override { notice.Note(); }
  void ShowSystemPointer(bool) override { notice.Note(); }
  int VerticalDpi() override { return notice.Answer(kStandardDpi); }
  AbsentPartNotice notice{"disguise window"};
};

ServiceSlot<DisguiseWindow, NullDisguiseWindow>& DisguiseWindowSlot();
