// The title view's generations of buttons and its pointer handling.
#include "title/title_view.h"

namespace title {

// Keeps the title's buttons in one vector, later ones on top, and the pointer state as indices
// into it, with -1 for none. A mouse message changes the indices and returns what the caller has
// to apply; a completed click rests in selected_ until TakeSelected hands it over. Additions run
// between BeginAdd and EndAdd, which drops the old buttons and resets the indices, as these would
// now point at other buttons.
void TitleView::Add(std::vector<TitleButton> buttons) {
  for (auto& b : buttons) buttons_.push_back(std::move(b));
}

void TitleView::EndAdd() {
  // Starting with 5 buttons and adding 3, first_new_ is 5 and the size 8, so the first 5 go. With
  // none added both are 5 and the old buttons stay.
  if (first_new_ > 0 && first_new_ < buttons_.size()) {
    buttons_.erase(buttons_.begin(), buttons_.begin() + static_cast<std::ptrdiff_t>(first_new_));
  }
  first_new_ = 0;
  cursor_.Rebuild(buttons_);
  ResetPointer();
}

void TitleView::ResetPointer() { hovered_ = pressed_down_ = pressed_ = selected_ = last_called_ = -1; }

int TitleView::TopmostAt(std::int32_t x, std::int32_t y, bool clickableOnly) const {
  for (std::size_t i = buttons_.size(); i-- > 0;) {
    const auto& b = buttons_[i];
    if (b.rect.Holds(x, y) && (!clickableOnly || b.Clickable())) return static_cast<int>(i);
  }
  return -1;
}

bool TitleView::UpdateHover(std::int32_t x, std::int32_t y) {
  int now = -1;
  // While a button is held down, the hover can only be that button or none, so dragging lights up
  // no other.
  if (pressed_down_ == -1) {
    now = TopmostAt(x, y, false);
  } else if (buttons_[static_cast<std::size_t>(pressed_down_)].rect.Holds(x, y)) {
    now = pressed_down_;
  }
  if (now == hovered_) return false;
  hovered_ = now;
  hover_time_ = 0;
  return true;
}

PointerOutcome TitleView::MouseMove(std::int32_t x, std::int32_t y) {
  const bool wasClickable = hovered_ != -1 && buttons_[static_cast<std::size_t>(hovered_)].Clickable();
  const int was = hovered_;
  PointerOutcome out;
  out.hoverChanged = UpdateHover(x, y);
  const bool clickable = hovered_ != -1 && buttons_[static_cast<std::size_t>(hovered_)].Clickable();
  if (clickable && (!wasClickable || was != hovered_)) out.sound = "se004";
  return out;
}

PointerOutcome TitleView::LeftDown(std::int32_t x, std::int32_t y) {
  PointerOutcome out;
  const int at = TopmostAt(x, y, false);
  if (at != -1) {
    out.hoverChanged = at != hovered_;
    if (out.hoverChanged) hover_time_ = 0;
    hovered_ = at;
  }
  pressed_down_ = at;
  return out;
}

PointerOutcome TitleView::LeftUp(std::int32_t x, std::int32_t y) {
  PointerOutcome out;
  // A button that isn't clickable is passed over here but not in LeftDown, so a press on one lying
  // over a clickable button gives no click.
  const int at = TopmostAt(x, y, true);
  if (at == -1) {
    // Cleared first, so that UpdateHover looks at all the buttons again.
    pressed_down_ = -1;
    out.hoverChanged = UpdateHover(x, y);
    return out;
  }
  const bool clicked = pressed_down_ == at;
  if (clicked) pressed_ = at;
  out.hoverChanged = at != hovered_;
  if (out.hoverChanged) hover_time_ = 0;
  hovered_ = at;
  pressed_down_ = -1;
  if (clicked) {
    selected_ = pressed_;
    out.result = buttons_[static_cast<std::size_t>(at)].leftResult;
    out.sound = "se001";
  }
  return out;
}

PointerOutcome TitleView::RightDown(std::int32_t x, std::int32_t y) {
  PointerOutcome out;
  if (suppress_right_click_) return out;
  for (std::size_t i = buttons_.size(); i-- > 0;) {
    const auto& b = buttons_[i];
    if (b.rect.Holds(x, y) && b.rightResult != -1) {
      selected_ = static_cast<int>(i);
      out.result = b.rightResult;
      out.sound = "se002";
      break;
    }
  }
  return out;
}

std::optional<int> TitleView::TakeSelected() {
  // A selected button with an empty label stays selected and is not handed over.
  if (selected_ == -1 || buttons_[static_cast<std::size_t>(selected_)].label.empty()) return std::nullopt;
  const int chosen = selected_;
  last_called_ = chosen;
  selected_ = -1;
  return chosen;
}

void TitleView::Advance(double dt) {
  hover_time_ += dt;
  for (auto& b : buttons_) AdvanceTracks(b.tracks, dt);
}

}  // namespace title
