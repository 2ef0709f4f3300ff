// The input device state the game reads once per frame: keyboard (DirectInput codes), mouse buttons,
// movement and wheel, and the selected pad. Input events (from SDL or from an automated run's input
// file) are fed in as they arrive; `Poll` turns them into this frame's state and keeps the previous
// frame's, so that a press is seen as a trigger in exactly one poll.
#pragma once

#include <memory>
#include <vector>

#include "platform/input/input_event.h"
#include "platform/win_types.h"

// The object that currently owns game input (the input layer sets it); its flags word carries the
// pad page in bits 16 to 17.
class DIInputOwner {
 public:
  virtual ~DIInputOwner() = default;
  virtual DWORD InputFlags() const = 0;
};

// The record of an XInput-style pad; its first word is the pad's user index (0..3).
struct XInputPadRecord {
  DWORD userIndex = 0;
};

class DIApplication {
 public:
  static constexpr int kKeyCount = 256;
  static constexpr int kMouseButtonCount = 8;
  static constexpr int kPadButtonCount = 128;
  static constexpr int kWheelNotch = 120;  // wheel movement of one notch
  static constexpr BYTE kDown = 0x80;      // bit 7 of a key or button byte

  enum PadType : int { PAD_NONE = 0, PAD_DIRECTINPUT = 1, PAD_XINPUT = 2 };

  DIApplication();
  ~DIApplication();
  DIApplication(const DIApplication&) = delete;
  DIApplication& operator=(const DIApplication&) = delete;

  // The program's input state.
  static DIApplication& Instance();

  // One device change; takes effect at the next `Poll`. A press and release between two polls is
  // still seen as down for one poll.
  void FeedEvent(const sorvane::platform::InputEvent& event);

  // Once per frame: the previous state becomes the "before" state and the fed changes the current one.
  void Poll();

  // Polls afresh and drops every pending trigger: after it nothing counts as newly pressed and the
  // movement and wheel of the poll are 0 (used after a dialog consumed a key).
  void Refresh();

  // The presses of this poll are used up: until the next poll nothing counts as newly pressed and
  // the poll's pointer movement and wheel are 0. What is held stays held. One press acts once: a
  // scene that took the poll's input uses it up, so that a scene it starts in the same frame does not
  // take it again.
  void UsePresses();

  bool KeyDown(int code) const { return InRange(code, kKeyCount) && (keyState[code] & kDown); }
  bool KeyTrigger(int code) const {
    return InRange(code, kKeyCount) && (keyState[code] & kDown) && !(prevKeyState[code] & kDown);
  }
  bool MouseButtonDown(int button) const { return InRange(button, kMouseButtonCount) && (mouseButton[button] & kDown); }
  bool MouseButtonTrigger(int button) const {
    return InRange(button, kMouseButtonCount) && (mouseButton[button] & kDown) && !(prevMouseButton[button] & kDown);
  }
  bool PadButtonDown(int button) const { return InRange(button, kPadButtonCount) && (padButton[button] & kDown); }
  bool PadButtonTrigger(int button) const {
    return InRange(button, kPadButtonCount) && (padButton[button] & kDown) && !(prevPadButton[button] & kDown);
  }

  bool PadPresent() const { return padType != PAD_NONE; }
  // The pad's axis range (the magnitude of a full deflection).
  LONG AxisRange() const { return axisMax; }
  // The user index of the selected XInput pad, -1 when none is selected.
  int XInputUserIndex() const { return xinputPad ? static_cast<int>(xinputPad->userIndex) : -1; }

  // Wheel values for a mouse with a wheel (step 60, reload 59) or without one (0 and 0).
  void SetHasWheel(bool has_wheel);

  // ---- State of the current poll (bit 7 = down in every key and button byte) ----
  BYTE keyState[kKeyCount] = {};
  BYTE prevKeyState[kKeyCount] = {};
  // 0 left, 1 right, 2 middle, 3 X1, 4 X2.
  BYTE mouseButton[kMouseButtonCount] = {};
  BYTE prevMouseButton[kMouseButtonCount] = {};
  LONG mouseMoveX = 0, mouseMoveY = 0;  // pointer movement of the poll
  LONG wheelMove = 0;                   // wheel movement of the poll, 120 a notch, positive away from the user
  LONG wheelTotal = 0;                  // the wheel movements of every poll added up
  LONG wheelPosition = 0;               // where the game's wheel counters rest
  LONG wheelStep = 0;                   // wheel movement that makes one wheel step
  LONG wheelReload = 0;                 // value a wheel counter restarts from after a step
  bool hasWheel = false;
  POINT pointer = {0, 0};  // pointer position in client pixels

  int padType = PAD_NONE;
  LONG padAxis[sorvane::platform::kPadAxisCount] = {};  // axes scaled to axisMin..axisMax, no dead zone
  LONG stickX = 0, stickY = 0;                          // the left stick with the dead zone applied (0 inside it)
  LONG axisMin = -1000, axisMax = 1000;
  LONG deadZone = 240;  // in axis units
  BYTE padButton[kPadButtonCount] = {};
  BYTE prevPadButton[kPadButtonCount] = {};

  double keyRepeatDelay = 0.5;          // seconds before the first repeat
  double keyRepeatInterval = 1.0 / 30;  // seconds between repeats

  DIInputOwner* inputOwner = nullptr;
  const XInputPadRecord* xinputPad = nullptr;  // the selected pad's record when it is an XInput pad

 private:
  struct Pad;

  static bool InRange(int i, int n) { return i >= 0 && i < n; }
  Pad* FindPad(int id);
  LONG ScaleAxis(int raw) const;
  LONG ApplyDeadZone(LONG v) const;
  void ReleaseAll();

  // Changes fed since the last poll.
  BYTE liveKeys_[kKeyCount] = {};
  bool keyTapped_[kKeyCount] = {};
  BYTE liveMouse_[kMouseButtonCount] = {};
  bool mouseTapped_[kMouseButtonCount] = {};
  LONG pendingMoveX_ = 0, pendingMoveY_ = 0, pendingWheel_ = 0;
  POINT livePointer_ = {0, 0};
  std::vector<std::unique_ptr<Pad>> pads_;  // in the order they arrived; the first is selected
};
