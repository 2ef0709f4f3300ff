// Keyboard and pad play of the title: one cursor entry per clickable button with its neighbours in
// the four directions; keys move the pointer onto buttons and click there. Held stick directions
// repeat after the keyboard's repeat delay, then at its repeat interval.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "title/title_button.h"

namespace title {

inline constexpr int kKeyEnter = 0x0D;
inline constexpr int kKeyEscape = 0x1B;
inline constexpr int kKeyPageUp = 0x21;
inline constexpr int kKeyPageDown = 0x22;
inline constexpr int kKeyLeft = 0x25;
inline constexpr int kKeyUp = 0x26;
inline constexpr int kKeyRight = 0x27;
inline constexpr int kKeyDown = 0x28;

// What the cursor does to the window: the pointer and the posted clicks.
class CursorHost {
 public:
  virtual ~CursorHost() = default;
  virtual bool Click() = 0;
  virtual bool RightClick() = 0;
  // Puts the pointer at the point (client coordinates) and reports the move.
  virtual bool MovePointer(std::int32_t x, std::int32_t y) = 0;
};

struct CursorEntry {
  std::int32_t cx = 0;
  std::int32_t cy = 0;
  Rect rect;
  int key = 0;                      // Page Up for left result 1001, Page Down for 1002
  std::array<int, 4> neighbours{};  // left, up, right, down
};

class TitleCursor {
 public:
  void Rebuild(const std::vector<TitleButton>& buttons);
  // A key pressed with the pointer at (x, y); false when the key does nothing.
  bool HandleKey(CursorHost& host, std::int32_t x, std::int32_t y, int key) const;
  const std::vector<CursorEntry>& Entries() const { return entries_; }

 private:
  bool MoveOnto(CursorHost& host, const CursorEntry& entry) const;
  std::vector<CursorEntry> entries_;
};

// One axis of the pad's repeat: returns the direction to post this update (-1, 0 or +1).
class AxisRepeat {
 public:
  int Step(bool padPresent, int direction, double dt, double repeatDelay, double repeatInterval);
  // A wheel step: one step per report, and the next stick step waits the delay again.
  void WheelStep() {
    timer_ = 0;
    first_ = true;
  }

 private:
  double timer_ = 0;
  bool first_ = true;
};

// The inputs of one title update that become key messages.
struct PadState {
  bool padPresent = false;
  std::int32_t axisRange = 1000;
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool wheelEnabled = false;
  int wheel = 0;  // -1 up, +1 down, 0 none in the last poll
  double repeatDelay = 0.25;
  double repeatInterval = 0.05;
  std::array<bool, 8> padButtonsPressed{};  // went down at the last poll, counted from button 1
  bool keypadEnterPressed = false;
  bool backspacePressed = false;
  bool spacePressed = false;
  bool mouse4Pressed = false;
  bool mouse5Pressed = false;
};

class PadKeys {
 public:
  // The keys to post for this update, in order.
  std::vector<int> Step(const PadState& state, double dt);

 private:
  AxisRepeat horizontal_;
  AxisRepeat vertical_;
};

}  // namespace title
