// The message window's frame and its button bar: loads the frame sprite of the current window
// ("message" unless the window names another, "*" none) with its layout from the sprite's cell
// points, and for the lower window the eight button sprites (copies of the frame sprite playing
// each button's pattern). Each frame it brings the bar in and out with the auto-hide setting,
// tracks the button under the pointer, runs a button on a press and release over it, and lets the
// keys and the pad move along the bar.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "adv/backlog/key_repeat.h"
#include "adv/frame/button_bar.h"
#include "adv/process/scenario_service_interfaces.h"

class MessageSprite;

class MessageFrame : public WindowFrameService {
 public:
  MessageFrame();
  ~MessageFrame() override;

  // WindowFrameService
  bool LoadMessageFrame() override;
  void SlideBar(double dt) override;
  void ResetBarSlide() override;
  bool ButtonBarInput(double dt, bool consumed) override;
  bool MoveCursorToBar() override;
  void RefreshButtonStates() override;
  void DrawButtonBar(float alpha) override;
  void DeleteMessageButtons() override;
  bool PointerFromMouse() override { return padCursor == 0; }
  int SelectLimitLine() override;

  bool SetButtonState(int button, int state);
  void InitButton(int button, bool enabled, int state);
  bool GetButtonRect(int button, bool keep, RECT* rect);
  RECT GetBarRect(bool keep);
  int GetDockSide();
  RECT GetHoverZone();
  void PlaceBar();
  bool IsBarActive();
  int HoverButtons(POINT at, bool moved, bool ignore_enabled);
  // HoverButtons at the system cursor's place in the client area.
  int HoverButtonsAtCursor();
  // Warps the system cursor next to the button under `at`, 24 pixels (scaled) off the bar on the
  // screen's side of its dock edge; false when no button lies under `at`.
  bool WarpCursorToBar(POINT at);
  // The button's pattern for its state and enabled flag.
  void SetButtonPattern(int button);
  bool RunButtonCommand(int button, bool on);
  ButtonConditions Conditions();
  // The frame sprite file of the message window (kind 6), or empty when it has none.
  std::string FrameSpritePath(const std::string& frame_name);

  std::array<std::unique_ptr<MessageSprite>, kButtonCount> sprites;
  std::array<int, kButtonCount> states{};
  std::array<bool, kButtonCount> enabled{};
  std::array<RECT, kButtonCount> rects{};
  RECT bar{};
  RECT zone{};
  int dock = kDockUndecided;
  double slide = 1.0;
  ButtonPress press;
  int padCursor = 0;  // 0 off, 1 the real cursor was warped, 2 the virtual cursor
  int referenceLine = 0;
  int selectLimitLine = 0;

 private:
  void ClearCaches();
  // Next to the bar, or else 24 pixels (scaled) above the game rectangle's bottom.
  void PutCursorByBar(POINT at);
  KeyRepeat repeat_;
  POINT lastPointer_{-1, -1};
  int messageSprite_ = -1;  // the "message" file: -1 not looked for, 0 missing, 1 present
};
