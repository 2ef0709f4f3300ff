// Title pointer and keys: clicks, right-click suppression, generations, neighbours, pad repeat.
#include <gtest/gtest.h>

#include "title/title_cursor.h"
#include "title/title_view.h"

namespace {

// Rectangles are given as left, top, right, bottom. A right result of -1 means that a right click
// on the button gives nothing.
title::TitleButton Button(title::Rect rect, int left, int right = -1, std::string label = "go") {
  title::TitleButton b;
  b.rect = rect;
  b.leftResult = left;
  b.rightResult = right;
  b.label = std::move(label);
  b.imageNames = {"n.png", "", ""};
  return b;
}

// Three buttons 100 pixels wide with gaps of 100 between them. Only the middle one has a right
// result, 9, so the right-click test aims at x 210.
title::TitleView RowOfThree() {
  title::TitleView view;
  view.Add({Button({0, 0, 100, 40}, 1), Button({200, 0, 300, 40}, 2, 9), Button({400, 0, 500, 40}, 3)});
  view.EndAdd();
  return view;
}

TEST(TitlePointer, ClickNeedsDownAndUpOnTheSameButton) {
  auto view = RowOfThree();
  // The press starts on button 0 and ends on button 1. That gives no result, yet the hover follows
  // the pointer to 1 and both pressed states return to -1.
  view.LeftDown(10, 10);
  auto out = view.LeftUp(210, 10);
  EXPECT_FALSE(out.result);
  EXPECT_EQ(view.Hovered(), 1);
  EXPECT_EQ(view.PressedDown(), -1);
  EXPECT_EQ(view.Pressed(), -1);

  view.LeftDown(210, 10);
  // (299, 39) is the last pixel inside the rectangle ending at 300 and 40. The result is the
  // button's left result, 2, while the selection read below is its index, 1.
  out = view.LeftUp(299, 39);
  EXPECT_EQ(out.result, 2);
  EXPECT_EQ(out.sound, "se001");
  EXPECT_EQ(view.TakeSelected(), 1);
  EXPECT_EQ(view.LastCalled(), 1);
  // Taking the selection empties it, so a second call finds none and one click can't be handled
  // twice.
  EXPECT_EQ(view.TakeSelected(), std::nullopt);
  // The right and bottom edges are outside.
  view.LeftDown(300, 10);
  EXPECT_EQ(view.PressedDown(), -1);
}

TEST(TitlePointer, RightClickAndItsSuppression) {
  auto view = RowOfThree();
  EXPECT_FALSE(view.RightDown(10, 10).result);  // right result -1
  // The suppression lasts until the right button is released: the next press gives nothing even on
  // the button with result 9, and only the press after RightUp gets it.
  view.SuppressRightClick();
  EXPECT_FALSE(view.RightDown(210, 10).result);
  view.RightUp();
  const auto out = view.RightDown(210, 10);
  EXPECT_EQ(out.result, 9);
  EXPECT_EQ(out.sound, "se002");
}

TEST(TitlePointer, HoverSoundOnlyOnEnteringAClickableButton) {
  title::TitleView view;
  // The second button has a left result of -1, so it can be hovered but not clicked.
  view.Add({Button({0, 0, 100, 40}, 1), Button({0, 100, 100, 140}, -1)});
  view.EndAdd();
  EXPECT_EQ(view.MouseMove(10, 10).sound, "se004");
  EXPECT_EQ(view.MouseMove(20, 10).sound, "");
  EXPECT_TRUE(view.MouseMove(10, 110).hoverChanged);
  EXPECT_EQ(view.Hovered(), 1);
  // Coming back from another button counts as entering again, unlike the move from x 10 to 20
  // within the same one.
  EXPECT_EQ(view.MouseMove(10, 10).sound, "se004");
}

TEST(TitlePointer, Generations) {
  auto view = RowOfThree();
  view.BeginAdd();
  view.EndAdd();  // nothing added: the old buttons stay
  EXPECT_EQ(view.Buttons().size(), 3U);
  // The first Add after BeginAdd drops the old generation, so one button is left rather than four.
  // The cursor's entries must follow, or keys would still lead to buttons that are gone.
  view.BeginAdd();
  view.Add({Button({0, 0, 10, 10}, 7)});
  view.EndAdd();
  ASSERT_EQ(view.Buttons().size(), 1U);
  EXPECT_EQ(view.Buttons()[0].leftResult, 7);
  EXPECT_EQ(view.Cursor().Entries().size(), 1U);
}

// Notes the host calls in order and the last position the pointer was sent to. Each call reports
// success.
struct RecordingHost : title::CursorHost {
  std::vector<std::string> calls;
  std::int32_t x = -1, y = -1;
  bool Click() override {
    calls.push_back("click");
    return true;
  }
  bool RightClick() override {
    calls.push_back("right");
    return true;
  }
  bool MovePointer(std::int32_t px, std::int32_t py) override {
    x = px;
    y = py;
    calls.push_back("move");
    return true;
  }
};

TEST(TitleCursor, Neighbours) {
  title::TitleCursor cursor;
  // A row of three, and one lower button offset right, not overlapping the row's vertical span.
  cursor.Rebuild({Button({0, 0, 100, 40}, 1), Button({200, 0, 300, 40}, 2), Button({400, 0, 500, 40}, 3),
                  Button({600, 100, 700, 140}, 4), Button({0, 300, 100, 340}, -1)});
  // Four entries come from five buttons, as the one with left result -1 is left out. Neighbours
  // are indexed 0 left, 1 up, 2 right, 3 down, and a direction with no button holds the entry's
  // own index.
  const auto& e = cursor.Entries();
  ASSERT_EQ(e.size(), 4U);
  EXPECT_EQ(e[0].neighbours[2], 1);
  EXPECT_EQ(e[1].neighbours[0], 0);
  EXPECT_EQ(e[2].neighbours[2], 3);  // nothing overlapping to the right: the nearest one right
  EXPECT_EQ(e[3].neighbours[0], 2);
  EXPECT_EQ(e[3].neighbours[2], 3);  // its own neighbour
  EXPECT_EQ(e[0].neighbours[3], 3);
  EXPECT_EQ(e[0].neighbours[1], 0);
}

TEST(TitleCursor, Keys) {
  title::TitleCursor cursor;
  RecordingHost host;
  EXPECT_FALSE(cursor.HandleKey(host, 0, 0, title::kKeyDown));  // no entries
  cursor.Rebuild({Button({0, 0, 100, 40}, 1), Button({0, 200, 100, 240}, 2), Button({300, 0, 400, 40}, 1001)});
  EXPECT_TRUE(cursor.HandleKey(host, 50, 100, title::kKeyDown));  // outside every button: nearest below
  EXPECT_EQ(host.x, 50);
  // The pointer lands at the middle of the button's width and one pixel above its exclusive bottom
  // edge: x (0 + 100) / 2 = 50, y 240 - 1 = 239.
  EXPECT_EQ(host.y, 239);
  EXPECT_TRUE(cursor.HandleKey(host, 50, 20, title::kKeyRight));
  EXPECT_EQ(host.x, 350);
  // Drops the moves noted so far, so that the comparison below sees just this key's calls: the
  // move has to come before the click, which acts where the pointer stands.
  host.calls.clear();
  EXPECT_TRUE(cursor.HandleKey(host, 50, 20, title::kKeyPageUp));
  EXPECT_EQ(host.calls, (std::vector<std::string>{"move", "click"}));
  EXPECT_FALSE(cursor.HandleKey(host, 50, 20, title::kKeyPageDown));  // nobody carries it
  EXPECT_TRUE(cursor.HandleKey(host, 50, 20, title::kKeyEscape));
  EXPECT_EQ(host.calls.back(), "right");
  EXPECT_FALSE(cursor.HandleKey(host, 50, 20, 'A'));
}

TEST(TitlePadKeys, HeldStickRepeatsAfterDelayThenInterval) {
  title::PadKeys pad;
  title::PadState s;
  s.padPresent = true;
  s.x = 1000;
  s.repeatDelay = 0.5;
  s.repeatInterval = 0.125;
  // At 1/64 s a frame the delay of 0.5 s is 32 frames and the interval of 0.125 s is 8. The key
  // fires at frames 0, 32, 40, 48 and 56; the next, 64, is past the loop.
  constexpr double kStep = 1.0 / 64;  // exact in binary, so the timers reach 0 on the frame
  std::vector<int> fired;
  for (int frame = 0; frame < 60; ++frame) {
    if (!pad.Step(s, kStep).empty()) fired.push_back(frame);
  }
  EXPECT_EQ(fired, (std::vector<int>{0, 32, 40, 48, 56}));
  s.x = 0;
  // Centring the stick ends the repeat, so the push to the left fires at once and then waits the
  // whole delay: 10 frames are well short of 32.
  for (int frame = 0; frame < 20; ++frame) pad.Step(s, kStep);
  s.x = -950;
  EXPECT_EQ(pad.Step(s, kStep), (std::vector<int>{title::kKeyLeft}));
  for (int frame = 0; frame < 10; ++frame) EXPECT_TRUE(pad.Step(s, kStep).empty());  // the delay again
  s.x = 899;                                                                         // inside the threshold of 900
  for (int frame = 0; frame < 100; ++frame) EXPECT_TRUE(pad.Step(s, kStep).empty());
}

TEST(TitlePadKeys, ButtonsWheelAndTies) {
  title::PadKeys pad;
  title::PadState s;
  s.padPresent = true;
  s.x = 1000;
  s.y = -1000;
  EXPECT_EQ(pad.Step(s, 0.01), (std::vector<int>{title::kKeyRight}));  // a tie goes to x
  title::PadState w;
  w.wheelEnabled = true;
  w.wheel = 1;
  EXPECT_EQ(pad.Step(w, 0.01), (std::vector<int>{title::kKeyDown}));
  EXPECT_EQ(pad.Step(w, 0.01), (std::vector<int>{title::kKeyDown}));  // every report a step
  // A wheel step together with a stick step right: the stick held further up than right decides.
  title::PadKeys both;
  title::PadState ws = w;
  ws.padPresent = true;
  ws.x = 950;
  ws.y = -1000;
  EXPECT_EQ(both.Step(ws, 0.01), (std::vector<int>{title::kKeyDown}));
  title::PadState b;
  b.padButtonsPressed = {false, false, true, false, false, false, false, true};
  b.keypadEnterPressed = true;
  // One step can return several keys, and the comparison fixes their order as well.
  EXPECT_EQ(pad.Step(b, 0.01), (std::vector<int>{title::kKeyEnter, title::kKeyEscape, title::kKeyPageDown}));
}

}  // namespace
