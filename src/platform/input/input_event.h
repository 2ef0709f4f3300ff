// One change of an input device, already in the game's terms: DirectInput key codes, mouse buttons
// 0..7 (left, right, middle, X1, X2), pad buttons 0..127 and axes of a pad known by an id. The SDL
// translator produces these from window-system events and an automated run produces them from its
// input file; the input state (`DIApplication`) consumes both the same way.
#pragma once

#include <cstdint>

namespace sorvane::platform {

enum class InputEventKind : std::uint8_t {
  KeyDown,          // code: DirectInput key code 1..255
  KeyUp,            // code: DirectInput key code 1..255
  MouseButtonDown,  // code: 0 left, 1 right, 2 middle, 3 X1, 4 X2 (5..7 further buttons)
  MouseButtonUp,
  MouseMove,      // x, y: pointer in client pixels; dx, dy: movement
  MouseWheel,     // value: wheel movement, 120 a notch, positive away from the user
  PadAdded,       // pad: id; value: user index 0..3; code: pad kind (`PadKind`)
  PadRemoved,     // pad: id
  PadButtonDown,  // pad: id; code: button 0..127
  PadButtonUp,
  PadAxis,     // pad: id; code: axis (`PadAxisIndex`); value: -32768..32767
  ReleaseAll,  // focus lost: every key and button of every device goes up
};

enum class PadKind : std::uint8_t { DirectInput = 1, XInput = 2 };

// Axes of a pad: the left stick (0, 1) and the right stick (2, 3); y grows downwards.
enum PadAxisIndex : int {
  kPadAxisLeftX = 0,
  kPadAxisLeftY = 1,
  kPadAxisRightX = 2,
  kPadAxisRightY = 3,
  kPadAxisCount = 4
};

// Pad button numbering of a standard controller (face buttons, shoulders, triggers as buttons 6 and 7,
// then the middle buttons, the stick clicks and the direction pad).
enum PadButtonIndex : int {
  kPadButtonA = 0,
  kPadButtonB = 1,
  kPadButtonX = 2,
  kPadButtonY = 3,
  kPadButtonLeftShoulder = 4,
  kPadButtonRightShoulder = 5,
  kPadButtonLeftTrigger = 6,
  kPadButtonRightTrigger = 7,
  kPadButtonBack = 8,
  kPadButtonStart = 9,
  kPadButtonLeftStick = 10,
  kPadButtonRightStick = 11,
  kPadButtonDpadUp = 12,
  kPadButtonDpadDown = 13,
  kPadButtonDpadLeft = 14,
  kPadButtonDpadRight = 15,
  kPadButtonGuide = 16,
  kPadButtonMisc = 17,
  kPadButtonPaddle1 = 18,
  kPadButtonPaddle2 = 19,
  kPadButtonPaddle3 = 20,
  kPadButtonPaddle4 = 21,
  kPadButtonTouchpad = 22,
};

struct InputEvent {
  InputEventKind kind = InputEventKind::ReleaseAll;
  int code = 0;
  int pad = 0;
  int value = 0;
  int x = 0, y = 0;
  int dx = 0, dy = 0;
};

}  // namespace sorvane::platform
