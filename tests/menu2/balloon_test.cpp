// Balloons: line breaks, tag bytes, sizes and placement from the picture's cells, the tail, the
// drawn-once-per-frame rule and the owner callback.
#include <gtest/gtest.h>

#include <vector>

#include "app/shell/screen_geometry.h"
#include "menu2/balloon/balloon.h"
#include "menu2/balloon/balloon_text.h"
#include "menu2_fixture.h"

namespace {

using menu2_test::Menu2Env;

// The count covers lines with text in them, longest is the longest such line in bytes, and
// measured is the text of all lines run together without tags or separators. The strings are
// Shift_JIS, where the second byte of a character may equal '[' or '/', so the text has to be
// walked character by character. Two double-byte characters therefore make a longest line of 4.
TEST(BalloonText, LinesAndMeasuredBytes) {
  struct Case {
    const char* text;
    int count, longest;
    const char* measured;
  };
  const Case cases[] = {
      {"ab/cd", 2, 2, "abcd"},
      {"one\ntwo/three", 3, 5, "onetwothree"},
      {"[FF0000]word[]", 1, 4, "word"},                   // tags are not measured
      {"a//b\n", 2, 1, "ab"},                             // consecutive separators make no empty line
      {"\x83\x5B\x83\x5B/x", 2, 4, "\x83\x5B\x83\x5Bx"},  // a trail byte '[' opens no tag
      {"[a/b]c", 1, 1, "c"},                              // a '/' inside a tag does not break
      {"", 0, 0, ""},
  };
  for (const Case& c : cases) {
    const menu2::balloon_lines_t lines = menu2::MeasureBalloonLines(c.text);
    EXPECT_EQ(lines.count, c.count) << c.text;
    EXPECT_EQ(lines.longest, c.longest) << c.text;
    EXPECT_EQ(lines.measured, c.measured) << c.text;
  }
}

// The second argument leaves '/' in the text as an ordinary character. Empty lines are dropped in
// this mode too.
TEST(BalloonText, DrawnLinesBreakAtSlashUnlessOnlyNewlinesCount) {
  EXPECT_EQ(menu2::SplitBalloonLines("ab/cd", false), (std::vector<std::string>{"ab", "cd"}));
  EXPECT_EQ(menu2::SplitBalloonLines("ab/cd", true), (std::vector<std::string>{"ab/cd"}));
  EXPECT_EQ(menu2::SplitBalloonLines("a\n\nb", true), (std::vector<std::string>{"a", "b"}));
}

// Balloons are kept in a list that belongs to the class and not to a test, so it is emptied before
// the environment goes down; a balloon left behind would show up in the next test's Count and
// DrawAll.
class BalloonTest : public Menu2Env {
 protected:
  void SetUp() override {
    Menu2Env::SetUp();
    SetClientSize(1280, 720);
    WritePicture("bmp/balloon.png", 64, 64);  // cells of 16 × 16
  }
  void TearDown() override {
    CBalloon::ClearList();
    Menu2Env::TearDown();
  }
};

// The width is the client's 100 plus a 16-pixel cell on each side, 132, centred on x: 640 - 66 =
// 574. The height is 50 + 32 = 82, plus a 16-pixel tail row, 98. Above the anchor the bottom is
// 400 - 16 = 384 and the top 384 - 98 = 286. At y = 50 that would give a negative top, so the
// balloon starts at 50 + 1 = 51. Centred, it spans 400 ± 41.
TEST_F(BalloonTest, SizeAndPlacementComeFromTheCells) {
  struct Case {
    int x, y;
    unsigned flags;
    RECT expect;
  };
  const Case cases[] = {
      {640, 400, 0, RECT{574, 286, 706, 384}},                   // above the anchor, room for the tail
      {640, 50, 0, RECT{574, 51, 706, 149}},                     // no room above: below the anchor
      {640, 400, CBalloon::kCentred, RECT{574, 359, 706, 441}},  // centred, no tail row
  };
  for (const Case& c : cases) {
    // The smart pointer ends each balloon at the close of its turn, so the cases do not pile up in
    // the list.
    balloon_ptr b(CBalloon::Create(c.x, c.y, 100, 50, nullptr, nullptr, c.flags));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->CellWidth(), 16);
    EXPECT_EQ(b->rect.left, c.expect.left) << c.y;
    EXPECT_EQ(b->rect.top, c.expect.top) << c.y;
    EXPECT_EQ(b->rect.right, c.expect.right) << c.y;
    EXPECT_EQ(b->rect.bottom, c.expect.bottom) << c.y;
  }
}

// SetUp has already written the picture, so it is removed again here. Both ways of making a
// balloon depend on it for their cell size, and a failed creation must leave nothing in the list.
TEST_F(BalloonTest, WithoutThePictureNoBalloonIsMade) {
  std::filesystem::remove(content_ / "bmp/balloon.png");
  EXPECT_EQ(CBalloon::Create(10, 10, 10, 10, nullptr, nullptr, 0), nullptr);
  EXPECT_EQ(CBalloon::CreateText(10, 10, "x"), nullptr);
  EXPECT_EQ(CBalloon::Count(), 0u);
}

// The tail is the last frame piece drawn; returns its top edge in screen pixels.
float TailTop(const std::vector<menu2_test::DrawRecord>& draws) {
  // Draws 0 to 8 are the nine frame pieces, so the tail is at index 9. With a tailless balloon,
  // at() throws here instead of reading past the end.
  const auto& tail = draws.at(9);
  float top = tail.positions[0].second;
  // The smallest y is searched for, so the result does not depend on which vertex comes first in a
  // tail that points up or down.
  for (const auto& p : tail.positions) top = std::min(top, p.second);
  return top + 0.5f;
}

// The first two cases let the room above the anchor decide; the last two force the opposite
// direction at the same anchors. For y = 400 the tail's top is 384 - 16 = 368, the last 16-pixel
// row of the rectangle. For y = 50 it is 51 - 16 - 1 = 34.
TEST_F(BalloonTest, TheTailPointsAtTheAnchor) {
  struct Case {
    int y;
    unsigned flags;
    bool up;
  };
  for (const Case& c : {Case{400, 0, false}, Case{50, 0, true}, Case{400, CBalloon::kTailUp, true},
                        Case{50, CBalloon::kTailDown, false}}) {
    balloon_ptr b(CBalloon::Create(640, c.y, 100, 50, nullptr, nullptr, c.flags));
    draws_.clear();
    b->Draw();
    ASSERT_EQ(draws_.size(), 10u);
    const float expect = c.up ? static_cast<float>(b->rect.top - 16 - 1) : static_cast<float>(b->rect.bottom - 16);
    EXPECT_FLOAT_EQ(TailTop(draws_), expect) << c.y << " " << c.flags;
  }
  balloon_ptr tailless(CBalloon::Create(640, 400, 100, 50, nullptr, nullptr, 0));
  // The field is set after creation and read by Draw, so the tail drops out of the drawing without
  // the balloon being made anew.
  tailless->tailless = 1;
  draws_.clear();
  tailless->Draw();
  EXPECT_EQ(draws_.size(), 9u);
}

// Draw marks a balloon as drawn, and DrawAll passes over marked ones until ClearDrawnFlags. If the
// flags were not cleared each frame, a balloon would appear once and then vanish. The owner-drawn
// one is never part of DrawAll, so the second pass adds the draws of a single balloon.
TEST_F(BalloonTest, DrawnOncePerFrameAndNeverWhenOwnerDrawn) {
  balloon_ptr a(CBalloon::Create(640, 400, 100, 50, nullptr, nullptr, 0));
  balloon_ptr owned(CBalloon::Create(300, 400, 100, 50, nullptr, nullptr, CBalloon::kOwnerDrawn));
  draws_.clear();
  a->Draw();  // its owner drew it earlier in the frame
  const std::size_t one = draws_.size();
  CBalloon::DrawAll();
  EXPECT_EQ(draws_.size(), one);
  CBalloon::ClearDrawnFlags();  // next frame
  CBalloon::DrawAll();
  EXPECT_EQ(draws_.size(), 2 * one);
}

// The left edge is 10 - 66 = -56. Draw shifts the picture to x = 0 but leaves rect as it was, so
// code that reads rect after drawing gets the unclamped place.
TEST_F(BalloonTest, ScreenClampingMovesOnlyTheDraw) {
  balloon_ptr b(CBalloon::Create(10, 400, 100, 50, nullptr, nullptr, 0));
  const RECT stored = b->rect;
  ASSERT_LT(stored.left, 0);
  draws_.clear();
  b->Draw();
  EXPECT_FLOAT_EQ(draws_.at(0).positions[0].first, -0.5f);  // top-left corner at the screen's edge
  EXPECT_EQ(b->rect.left, stored.left);
}

// refuse is the answer given to code 0, the only code for which Record returns anything but 0.
struct CallbackLog {
  std::vector<int> codes;
  int refuse = 0;
};
int Record(CBalloon*, int code, void*, void* user) {
  auto* log = static_cast<CallbackLog*>(user);
  log->codes.push_back(code);
  return code == 0 ? log->refuse : 0;
}

// Code 0 comes first and is the owner's chance to refuse: any answer other than 0 makes Create
// return null and keeps the balloon out of the list. The inner block ends the balloon before the
// codes are compared, so that the closing 3 is among them. The log must outlive the balloon, which
// holds a pointer to it.
TEST_F(BalloonTest, TheOwnerHearsOfCreationDrawingAndDestruction) {
  CallbackLog log;
  {
    balloon_ptr b(CBalloon::Create(640, 400, 100, 50, Record, &log, 0));
    ASSERT_TRUE(b);
    b->Draw();
  }
  EXPECT_EQ(log.codes, (std::vector<int>{0, 1, 2, 3}));
  CallbackLog refusing;
  refusing.refuse = 1;
  EXPECT_EQ(CBalloon::Create(640, 400, 100, 50, Record, &refusing, 0), nullptr);
  EXPECT_EQ(CBalloon::Count(), 0u);
}

// Adding a shorter second line changes only the height, by one lineAdvance, and tags change
// nothing. The width must exceed 2 × 16, the border cells alone.
TEST_F(BalloonTest, TextBalloonsMeasureTheirLongestLineWithoutTags) {
  balloon_ptr plain(CBalloon::CreateText(640, 400, "abcd"));
  balloon_ptr two(CBalloon::CreateText(640, 400, "abcd/ef"));
  balloon_ptr tagged(CBalloon::CreateText(640, 400, "[FF0000]abcd[]"));
  ASSERT_TRUE(plain && two && tagged);
  ASSERT_TRUE(plain->font) << "no font face installed";
  EXPECT_GT(plain->lineAdvance, 0);
  const int width = plain->rect.right - plain->rect.left;
  EXPECT_GT(width, 2 * 16);
  EXPECT_EQ(two->rect.right - two->rect.left, width);
  EXPECT_EQ(tagged->rect.right - tagged->rect.left, width);
  EXPECT_EQ((two->rect.bottom - two->rect.top) - (plain->rect.bottom - plain->rect.top), plain->lineAdvance);
  // For a text balloon client counts text and not pixels: 4 is the longest line in bytes, 2 the
  // number of lines.
  EXPECT_EQ(two->client.cx, 4);
  EXPECT_EQ(two->client.cy, 2);
  // Only newlines break: the text draws as one line while the size stays as measured.
  const RECT before = two->rect;
  // Measuring happens at creation, so a change to this field affects only how Draw splits the
  // text.
  two->newlineOnly = 1;
  draws_.clear();
  two->Draw();
  EXPECT_EQ(two->rect.bottom - two->rect.top, before.bottom - before.top);
}

}  // namespace
