// The backlog's view of the history: the four kinds of scrolling and the selection, the pages at
// the bottom when there are fewer than four, the scroll controls, closing past the newest page, the
// key repeat and the scroll bar's drag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adv/backlog/backlog_view.h"
#include "adv/backlog/key_repeat.h"

namespace {

struct View : BacklogView::Owner {
  BacklogView view;
  std::vector<std::string> sounds;
  int closes = 0;
  View(int count, bool from_start) {
    view.owner = this;
    view.Start(count, from_start);
  }
  View(const View&) = delete;
  View& operator=(const View&) = delete;
  void Sound(const char* cue) override { sounds.emplace_back(cue); }
  void Close() override { ++closes; }
};

enum Dir { Up, Down };
struct Step {
  Dir dir;
  int kind;
  bool moved;    // the call's result
  int first;     // the view afterwards
  int selected;  // the selection afterwards
  bool se004;    // a selection sound
};

struct ScrollCase {
  const char* name;
  int count;
  bool from_start;
  std::vector<Step> steps;
  int closes = 0;
};

TEST(BacklogView, ScrollKindsMoveTheSelectionOrTheView) {
  const ScrollCase cases[] = {
      {"keys move the selection first, then scroll at the top row",
       10,
       false,
       {{Up, kScrollKey, false, 6, 2, true},
        {Up, kScrollKey, false, 6, 1, true},
        {Up, kScrollKey, false, 6, 0, true},
        {Up, kScrollKey, true, 5, 0, false},
        {Down, kScrollKey, false, 5, 1, true}}},
      {"the wheel scrolls and moves the selection only at the first page",
       6,
       false,
       {{Up, kScrollLine, true, 1, 3, false},
        {Up, kScrollLine, true, 0, 3, false},
        {Up, kScrollLine, false, 0, 2, true},
        {Down, kScrollLine, true, 1, 2, false},
        {Down, kScrollLine, true, 2, 2, false},
        {Down, kScrollLine, false, 2, 3, true}}},
      {"a page moves three rows, then the selection",
       10,
       false,
       {{Up, kScrollPage, true, 3, 3, false},
        {Up, kScrollPage, true, 0, 3, false},
        {Up, kScrollPage, false, 0, 0, true},
        {Down, kScrollPage, true, 3, 0, false}}},
      {"a page step that meets either end after moving the selection part of the way is silent",
       10,
       true,
       {{Down, kScrollKey, false, 0, 1, true},
        {Up, kScrollPage, false, 0, 0, false},
        {Down, kScrollEnd, true, 6, 3, true},
        {Up, kScrollKey, false, 6, 2, true},
        {Down, kScrollPage, false, 6, 3, false}}},
      {"home and end go to either end and select its row",
       10,
       false,
       {{Up, kScrollEnd, true, 0, 0, true}, {Down, kScrollEnd, true, 6, 3, true}, {Up, kScrollEnd, true, 0, 0, true}}},
      {"with four pages or fewer only the selection moves",
       3,
       false,
       {{Up, kScrollKey, false, 0, 2, true},
        {Up, kScrollKey, false, 0, 1, true},
        {Up, kScrollKey, false, 0, 1, false},
        {Up, kScrollLine, false, 0, 1, false}}},
  };
  for (const ScrollCase& c : cases) {
    SCOPED_TRACE(c.name);
    View v(c.count, c.from_start);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      SCOPED_TRACE("step " + std::to_string(i));
      const Step& s = c.steps[i];
      v.sounds.clear();
      const bool moved = s.dir == Up ? v.view.ScrollUp(s.kind) : v.view.ScrollDown(s.kind);
      EXPECT_EQ(moved, s.moved);
      EXPECT_EQ(v.view.first(), s.first);
      EXPECT_EQ(v.view.selected(), s.selected);
      EXPECT_EQ(!v.sounds.empty() && v.sounds.back() == "se004", s.se004);
    }
    EXPECT_EQ(v.closes, 0);
  }
}

TEST(BacklogView, FewPagesSitAtTheBottomAndScrollingDownPastTheNewestCloses) {
  View v(2, false);
  EXPECT_EQ(v.view.page(0), -1);
  EXPECT_EQ(v.view.page(1), -1);
  EXPECT_EQ(v.view.page(2), 0);
  EXPECT_EQ(v.view.page(3), 1);
  EXPECT_EQ(v.view.selected(), 3);
  EXPECT_FALSE(v.view.controlsShown());
  // Wheel down on the newest page with the selection on the bottom row.
  EXPECT_FALSE(v.view.ScrollDown(kScrollLine));
  EXPECT_EQ(v.closes, 1);
  // Opened from the start: the first filled row is selected.
  View home(2, true);
  EXPECT_EQ(home.view.selected(), 2);
  // A key step down moves the selection before anything closes.
  EXPECT_FALSE(home.view.ScrollDown(kScrollKey));
  EXPECT_EQ(home.view.selected(), 3);
  EXPECT_EQ(home.closes, 0);
}

TEST(BacklogView, TheScrollControlsShowWithFivePagesAndFollowThePosition) {
  View v(9, false);
  EXPECT_TRUE(v.view.controlsShown());
  EXPECT_EQ(v.view.end(), 5);
  EXPECT_EQ(v.view.position(), 5);
  EXPECT_TRUE(v.view.upShown());
  EXPECT_FALSE(v.view.downShown());
  EXPECT_TRUE(v.view.ScrollTo(-3));
  EXPECT_EQ(v.view.first(), 0);
  EXPECT_FALSE(v.view.upShown());
  EXPECT_TRUE(v.view.downShown());
  EXPECT_FALSE(v.view.ScrollTo(0));
  EXPECT_TRUE(v.view.ScrollTo(100));
  EXPECT_EQ(v.view.first(), 5);
  EXPECT_EQ(v.view.page(0), 5);
  EXPECT_EQ(v.view.page(3), 8);
}

TEST(BacklogDrag, TheThumbFollowsThePointerNearItAndMapsToAPosition) {
  // Within 426 pixels of the thumb's sides the offset counts; further away the thumb goes back.
  EXPECT_EQ(DragOffset(1250, 300, 200, 1240, 1282), 100);
  EXPECT_EQ(DragOffset(1240 - 425, 300, 200, 1240, 1282), 100);
  EXPECT_EQ(DragOffset(1240 - 426, 300, 200, 1240, 1282), 0);
  EXPECT_EQ(DragOffset(1282 + 426, 150, 200, 1240, 1282), 0);
  // Track from 16 over 672 pixels, 10 positions: halves round up.
  EXPECT_EQ(DragPosition(16, 16, 672, 10), 0);
  EXPECT_EQ(DragPosition(16 + 672, 16, 672, 10), 10);
  EXPECT_EQ(DragPosition(16 + 33, 16, 672, 10), 0);  // 0.49
  EXPECT_EQ(DragPosition(16 + 34, 16, 672, 10), 1);  // 0.506
  EXPECT_EQ(DragPosition(16 + 336, 16, 672, 10), 5);
  EXPECT_EQ(DragPosition(16, 16, 0, 10), 0);  // no track
}

TEST(KeyRepeat, AHeldCodeFiresAtOnceAfterTheDelayAndThenAtEveryInterval) {
  KeyRepeat r;
  // Steps that add up exactly in binary.
  const double delay = 0.5, interval = 0.25, dt = 0.125;
  std::vector<int> fired;
  for (int frame = 0; frame < 12; ++frame)
    if (r.Step(dt, 200, delay, interval)) fired.push_back(frame);
  EXPECT_EQ(fired, (std::vector<int>{0, 4, 6, 8, 10}));
  // A new code starts over; releasing fires nothing.
  EXPECT_EQ(r.Step(dt, 208, delay, interval), 208);
  EXPECT_EQ(r.Step(dt, 0, delay, interval), 0);
  EXPECT_EQ(r.Step(dt, 208, delay, interval), 208);
  // Without a delay every step fires.
  KeyRepeat quick;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(quick.Step(dt, 1, 0.0, 0.0), 1);
}

}  // namespace
