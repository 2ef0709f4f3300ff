/*
 * Keeps a four-row window over a numbered history, with a highlighted row in it, and turns scroll
 * requests into moves of either. first_ is the page at the window's top; a method that changes it
 * calls Fill to rebuild rows_. The selection is a row index, so it stays on its row while the
 * pages pass under it. The scroll methods return true only when the window itself moved; selection
 * moves are told by sound. Start comes first, since it alone sets the page count.
 */
#include "adv/backlog/backlog_view.h"

#include <algorithm>
#include <cmath>

void BacklogView::Start(int count, bool from_start) {
  count_ = std::max(0, count);
  first_ = from_start ? 0 : end();
  Fill();
  selected_ = from_start ? FirstFilled() : LastFilled();
}

void BacklogView::Fill() {
  first_ = std::clamp(first_, 0, end());
  rows_.fill(-1);
  const int shown = std::min(kBacklogRows, count_ - first_);
  const int skip = kBacklogRows - std::max(0, shown);  // fewer pages than rows: they sit at the bottom
  // With 2 pages skip is 2 and the rows become -1, -1, 0, 1; with 10 pages and first_ at 6 they
  // are 6, 7, 8, 9.
  for (int i = 0; i < shown; ++i) rows_[(count_ < kBacklogRows ? skip : 0) + i] = first_ + i;
  if (selected_ >= 0 && rows_[selected_] < 0) selected_ = LastFilled();
}

bool BacklogView::ScrollTo(int position) {
  const int to = std::clamp(position, 0, end());
  if (to == first_) return false;
  first_ = to;
  Fill();
  return true;
}

bool BacklogView::Select(int row) {
  if (row < 0 || row >= kBacklogRows || rows_[row] < 0 || row == selected_) return false;
  selected_ = row;
  return true;
}

int BacklogView::FirstFilled() const {
  for (int i = 0; i < kBacklogRows; ++i)
    if (rows_[i] >= 0) return i;
  return -1;
}
int BacklogView::LastFilled() const {
  for (int i = kBacklogRows - 1; i >= 0; --i)
    if (rows_[i] >= 0) return i;
  return -1;
}
int BacklogView::FilledAbove(int row) const {
  for (int i = row - 1; i >= 0; --i)
    if (rows_[i] >= 0) return i;
  return -1;
}
int BacklogView::FilledBelow(int row) const {
  for (int i = row + 1; i < kBacklogRows; ++i)
    if (row >= 0 && rows_[i] >= 0) return i;
  return -1;
}

bool BacklogView::ScrollUp(int kind) {
  if (kind == kScrollEnd) {
    const bool moved = first_ != 0;
    first_ = 0;
    Fill();
    selected_ = FirstFilled();
    Sound("se004");
    return moved;
  }
  // Only when the window is already at page 0 does a page step fall through and move the
  // selection, by up to three rows.
  if (kind == kScrollPage && ScrollTo(first_ - 3)) return true;
  const int steps = kind == kScrollPage ? 3 : 1;
  bool selection_moved = false;
  for (int step = 0; step < steps; ++step) {
    const int above = FilledAbove(selected_);
    if ((first_ == 0 || kind != kScrollLine) && above >= 0) {
      selected_ = above;
      selection_moved = true;
      continue;
    }
    // At the first page a step that cannot move the selection ends the call, silent.
    if (first_ == 0) return false;
    --first_;
    Fill();
    return true;
  }
  // Every step moved the selection.
  if (selection_moved) Sound("se004");
  return false;
}

bool BacklogView::ScrollDown(int kind) {
  if (kind == kScrollEnd) {
    const int was_first = first_, was_selected = selected_;
    first_ = end();
    Fill();
    selected_ = LastFilled();
    if (first_ != was_first || selected_ != was_selected) {
      Sound("se004");
      return first_ != was_first;
    }
    // Already at the end and on the last row: going on as a page step finds nothing to move, so
    // the owner is asked to close.
    kind = kScrollPage;
  }
  if (kind == kScrollPage && ScrollTo(first_ + 3)) return true;
  const int steps = kind == kScrollPage ? 3 : 1;
  int moves = 0;
  for (int step = 0; step < steps; ++step) {
    const int below = FilledBelow(selected_);
    if ((first_ >= end() || kind != kScrollLine) && below >= 0) {
      selected_ = below;
      ++moves;
      continue;
    }
    if (first_ >= end()) break;
    ++first_;
    Fill();
    return true;
  }
  // "se004" after the last step moved the selection; at the end with no move at all, the window
  // closes.
  if (moves == steps)
    Sound("se004");
  else if (moves == 0 && owner)
    owner->Close();
  return false;
}

int DragOffset(int cursor_x, int cursor_y, int anchor_y, int thumb_left, int thumb_right) {
  constexpr int kReach = 426;
  return cursor_x > thumb_left - kReach && cursor_x < thumb_right + kReach ? cursor_y - anchor_y : 0;
}

int DragPosition(int body_top, int track_top, int track_length, int range) {
  if (track_length <= 0) return 0;
  // Rounds to the nearest position: 50 pixels down a 200-pixel track with range 6 is 1.5, plus
  // 0.5, giving 2. The result may lie outside the range; ScrollTo clamps what it is given.
  return static_cast<int>(std::floor(static_cast<double>(body_top - track_top) * range / track_length + 0.5));
}
