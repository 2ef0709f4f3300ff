// What the backlog screen shows: four rows of the history from a first page on, the highlighted
// row, the four ways of scrolling (key step, line, page, to either end), and the scroll controls'
// state. Pure logic over the number of pages; the screen (backlog_screen.h) draws and feeds it.
#pragma once

#include <array>

constexpr int kBacklogRows = 4;

// Scroll kinds: a key step moves the selection first, a line (wheel, buttons) scrolls first, a
// page moves three rows, an end goes to the first or last page.
enum BacklogScroll : int { kScrollKey = 0, kScrollLine = 1, kScrollPage = 2, kScrollEnd = 3 };

class BacklogView {
 public:
  // What the view asks of the backlog screen that shows it: sounds ("se004" for a selection move)
  // and the close that scrolling down past the newest page asks for.
  class Owner {
   public:
    virtual ~Owner() = default;
    virtual void Sound(const char* cue) = 0;
    virtual void Close() = 0;
  };
  // Without one the view is silent and closes nothing.
  Owner* owner = nullptr;

  // The view over `count` pages: from the first page with the selection on the first filled row,
  // or the last four pages with the selection on the bottom filled row.
  void Start(int count, bool from_start);
  // The history grew or shrank: the rows are taken again.
  void Fill();
  bool ScrollTo(int position);
  bool ScrollUp(int kind);
  bool ScrollDown(int kind);
  // Selects a filled row (others are ignored); true when the selection changed.
  bool Select(int row);

  int count() const { return count_; }
  int first() const { return first_; }
  int end() const { return count_ > kBacklogRows ? count_ - kBacklogRows : 0; }
  // The history index a row shows, or -1.
  int page(int row) const { return row >= 0 && row < kBacklogRows ? rows_[row] : -1; }
  int selected() const { return selected_; }
  // The scroll controls: shown with five pages or more; position and range of the bar.
  bool controlsShown() const { return count_ > kBacklogRows; }
  bool upShown() const { return controlsShown() && position() > 0; }
  bool downShown() const { return controlsShown() && position() < end(); }
  int position() const { return first_ < end() ? first_ : end(); }

 private:
  int FirstFilled() const;
  int LastFilled() const;
  int FilledAbove(int row) const;
  int FilledBelow(int row) const;
  void Sound(const char* cue) const {
    if (owner) owner->Sound(cue);
  }

  int count_ = 0;
  int first_ = 0;
  int selected_ = -1;
  std::array<int, kBacklogRows> rows_{-1, -1, -1, -1};
};

// The scroll bar drag: the offset that counts (0 when the pointer is 426 pixels or more beside the
// thumb), and the position a body top gives.
int DragOffset(int cursor_x, int cursor_y, int anchor_y, int thumb_left, int thumb_right);
int DragPosition(int body_top, int track_top, int track_length, int range);
