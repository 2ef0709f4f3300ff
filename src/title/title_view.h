// The title view: its buttons, in generations (a new addition replaces the buttons before it), and
// the pointer state that turns mouse messages into clicks. A left click needs the button to go
// down and up on the same clickable button; a right click that cancelled the item menu is not
// also taken as a click on a button.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "title/title_button.h"
#include "title/title_cursor.h"

namespace title {

// What a mouse message asks of the title: a value for "Result", a sound, a tooltip to drop.
struct PointerOutcome {
  std::optional<std::int32_t> result;
  std::string sound;
  bool hoverChanged = false;
};

class TitleView {
 public:
  std::vector<TitleButton>& Buttons() { return buttons_; }
  const std::vector<TitleButton>& Buttons() const { return buttons_; }

  // Additions: the buttons present at the beginning are removed at the end when any were added.
  void BeginAdd() { first_new_ = buttons_.size(); }
  void Add(std::vector<TitleButton> buttons);
  void EndAdd();
  void ResetPointer();

  PointerOutcome MouseMove(std::int32_t x, std::int32_t y);
  PointerOutcome LeftDown(std::int32_t x, std::int32_t y);
  PointerOutcome LeftUp(std::int32_t x, std::int32_t y);
  PointerOutcome RightDown(std::int32_t x, std::int32_t y);
  void RightUp() { suppress_right_click_ = false; }
  void SuppressRightClick() { suppress_right_click_ = true; }

  // The button whose label is to be called, taken once.
  std::optional<int> TakeSelected();
  void Advance(double dt);

  int Hovered() const { return hovered_; }
  int PressedDown() const { return pressed_down_; }
  int Pressed() const { return pressed_; }
  int Selected() const { return selected_; }
  int LastCalled() const { return last_called_; }
  double HoverTime() const { return hover_time_; }
  const TitleCursor& Cursor() const { return cursor_; }

 private:
  // The topmost button holding the point, clickable only when asked; -1 for none.
  int TopmostAt(std::int32_t x, std::int32_t y, bool clickableOnly) const;
  bool UpdateHover(std::int32_t x, std::int32_t y);

  std::vector<TitleButton> buttons_;
  std::size_t first_new_ = 0;
  double hover_time_ = 0;
  int hovered_ = -1;
  int pressed_down_ = -1;
  int pressed_ = -1;
  int selected_ = -1;
  int last_called_ = -1;
  bool suppress_right_click_ = false;
  TitleCursor cursor_;
};

}  // namespace title
