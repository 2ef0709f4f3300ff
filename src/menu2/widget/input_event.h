// The input events the widget root hands its widgets each frame, and their ids.
#pragma once

#include <cstdint>

namespace menu2 {

enum Input_ID : std::int32_t {
  kInputNone = 0,
  kInputUp = 1,
  kInputDown = 2,
  kInputLeft = 3,
  kInputRight = 4,
  // The grid menu's own remapping: moves that keep the view offset.
  kInputUpKeep = 5,
  kInputDownKeep = 6,
  kInputLeftKeep = 7,
  kInputRightKeep = 8,
  kInputPageUp = 9,
  kInputPageDown = 10,
  kInputPageLeft = 11,
  kInputPageRight = 12,
  kInputTop = 13,
  kInputBottom = 14,
  kInputFirstColumn = 15,
  kInputLastColumn = 16,
  kInputPreviousMenu = 17,
  kInputNextMenu = 18,
  kInputDecide = 19,
  kInputCancel = 20,
  kInputMouse1 = 21,
  kInputMouse2 = 22,
  kInputWheelUp = 23,
  kInputWheelDown = 24,
  kInputPointer = 25,
};

// Event flags: the modifiers of the frame in the low bits, then the kind of event.
constexpr std::uint32_t kEventShift = 0x1;
constexpr std::uint32_t kEventCtrl = 0x2;
constexpr std::uint32_t kEventAlt = 0x4;
constexpr std::uint32_t kEventMouse1 = 0x8;
constexpr std::uint32_t kEventMouse2 = 0x10;
constexpr std::uint32_t kEventMouse3 = 0x20;
constexpr std::uint32_t kEventPressed = 0x10000;
constexpr std::uint32_t kEventRepeat = 0x30000;  // a repeat also counts as pressed
constexpr std::uint32_t kEventSynthetic = 0x40000;

// x, y: the pointer in client pixels; both the smallest int when the game window is not active.
struct SInputEvent {
  Input_ID id = kInputNone;
  std::uint32_t flags = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;

  bool IsPress() const { return (flags & kEventRepeat) == kEventPressed; }
  bool IsRepeat() const { return (flags & kEventRepeat) == kEventRepeat; }
  bool IsRelease() const { return (flags & kEventRepeat) == 0; }
};

// State word bits of an event's walk.
constexpr std::uint32_t kStateConsumed = 0x1;
constexpr std::uint32_t kStateHandledBefore = 0x2;
constexpr std::uint32_t kStateOffered = 0x4;
constexpr std::uint32_t kStatePointerOver = 0x8;

}  // namespace menu2
