// Appearances: the "mainFrame" block, the standard frame's geometry and filtering, buttons, scroll-bar
// rectangles and the cursor pulse.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "app/shell/screen_geometry.h"
#include "menu2/appearance/button_appearance.h"
#include "menu2/appearance/cursor_appearance.h"
#include "menu2/appearance/frame_appearance.h"
#include "menu2/appearance/scroll_bar_appearance.h"
#include "menu2/scope/draw_state_scope.h"
#include "menu2_fixture.h"

namespace {

using menu2_test::LogRecorder;
using menu2_test::Menu2Env;

// Each test writes its own data/mainFrame.dat, or none, so the parsed block is forgotten on both
// sides of a test. Without that, MainFrameData could hand one test the words read for another. The
// first call comes after Menu2Env::SetUp and the last before Menu2Env::TearDown, so the
// environment is up both times.
class AppearanceTest : public Menu2Env {
 protected:
  void SetUp() override {
    Menu2Env::SetUp();
    menu2::ForgetMainFrameData();
  }
  void TearDown() override {
    menu2::ForgetMainFrameData();
    Menu2Env::TearDown();
  }
  // Writes each word as four bytes, lowest byte first, so -3 becomes FD FF FF FF. The cast to
  // unsigned comes before the shift, which keeps the shift of a negative word a plain bit move.
  // The number of words is the caller's affair: only 16 of them make the 64 bytes the parser
  // accepts.
  void WriteMainFrame(const std::vector<std::int32_t>& words) {
    std::vector<std::uint8_t> bytes;
    for (std::int32_t w : words)
      for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(w) >> (8 * k)));
    WriteFile("data/mainFrame.dat", bytes);
  }
  // Writes frame0 to frame3, each 32 by 32. The centre needs only frame0; the corners and sides
  // take their quads from the other three.
  void WriteFramePictures() {
    for (int i = 0; i < 4; ++i) WritePicture("bmp/frame" + std::to_string(i) + ".png", 32, 32);
  }
};

// Ten bytes would fill two whole words with 0x07070707, so the zeros show that a file of the wrong
// size is dropped entirely and not read as far as it goes. The recorder has to exist before
// MainFrameData is called, because the error is logged while the file is read.
TEST_F(AppearanceTest, AWrongSizedMainFrameIsLoggedAndReadAsZeros) {
  WriteFile("data/mainFrame.dat", std::vector<std::uint8_t>(10, 7));
  LogRecorder log;
  const auto& data = menu2::MainFrameData();
  EXPECT_TRUE(log.Contains("error: mainFrame size error. 64 != 10")) << log.text();
  for (std::int32_t w : data) EXPECT_EQ(w, 0);
}

// The negative words check that the top byte carries the sign: read as unsigned, -3 would come
// back as 4294967293.
TEST_F(AppearanceTest, MainFrameWordsAreLittleEndianSigned) {
  WriteMainFrame({20, 18, 4, 5, 6, 7, -3, 0, 0, 0, 0, 0, 0, -0x0e0f, 0x7fffffff, 0x0f02});
  const auto& data = menu2::MainFrameData();
  EXPECT_EQ(data[0], 20);
  EXPECT_EQ(data[6], -3);
  EXPECT_EQ(data[13], -0x0e0f);
  EXPECT_EQ(data[15], 0x0f02);
  // A word past any frame picture's size is held to the limit the frames' coordinates rely on.
  EXPECT_EQ(data[14], menu2::kMainFrameLimit);
  // The parser is called directly on a buffer here, so the lower limit can be checked without a
  // second file or another ForgetMainFrameData.
  menu2::main_frame_data_t words;
  std::vector<std::uint8_t> lowest(64, 0);
  lowest[3] = 0x80;  // INT_MIN
  ASSERT_TRUE(menu2::ParseMainFrameData(lowest.data(), lowest.size(), &words));
  EXPECT_EQ(words[0], -menu2::kMainFrameLimit);
}

// With no border given, the thickness is half the corner picture, 32 / 2 = 16, times the scale.
// The left and top sides reach one pixel less far out than the right and bottom: at scale 1.5 the
// border is 24, which gives 23 on the left and 24 on the right.
TEST_F(AppearanceTest, A32PixelCornerGivesASixteenPixelBorder) {
  WriteFramePictures();
  struct Case {
    float scale;
    float expect_left, expect_right;  // outer rectangle beyond the client area
  };
  for (const Case& c : {Case{1.0f, 15.0f, 16.0f}, Case{1.5f, 23.0f, 24.0f}, Case{0.5f, 7.0f, 8.0f}}) {
    auto frame = menu2::CStandardFrameAppearance::Make(200, 100);
    frame->SetScale(c.scale);
    frame->Update();
    EXPECT_FLOAT_EQ(frame->outer.left, -c.expect_left) << c.scale;
    EXPECT_FLOAT_EQ(frame->outer.top, -c.expect_left) << c.scale;
    EXPECT_FLOAT_EQ(frame->outer.right, 200 + c.expect_right) << c.scale;
    EXPECT_FLOAT_EQ(frame->outer.bottom, 100 + c.expect_right) << c.scale;
    // The top-left corner covers (-16s, -16s) to (0, 0), at pixel centres.
    ASSERT_EQ(frame->corners.Quads(), 4);
    // Vertices 0 and 2 are opposite corners of a quad. At scale 1.5 the left edge is -16 × 1.5 =
    // -24, and the half-pixel shift puts the vertex at -24.5.
    EXPECT_FLOAT_EQ(frame->corners.vertices[0].x, std::round(-16 * c.scale) - 0.5f);
    EXPECT_FLOAT_EQ(frame->corners.vertices[2].x, -0.5f);
    // Its texture is the top-left quarter of the picture.
    EXPECT_FLOAT_EQ(frame->corners.vertices[2].u, 0.5f);
    EXPECT_EQ(frame->sides_v.Quads(), 2);
    EXPECT_EQ(frame->sides_h.Quads(), 2);
    EXPECT_EQ(frame->centre.Quads(), 1);
  }
}

// Words 0 and 1 are the horizontal and vertical border, words 2 to 5 the left, top, right and
// bottom margins. Each side is its border less its margin, with one more taken off on the left and
// top. The frame's own border and margin fields replace these words one by one.
TEST_F(AppearanceTest, BorderAndMarginsComeFromMainFrameUnlessOverridden) {
  WriteFramePictures();
  WriteMainFrame({10, 12, 2, 3, 4, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  auto frame = menu2::CStandardFrameAppearance::Make(100, 50);
  frame->SetScale(1.0f);
  frame->Update();
  // il = (10 - 2) - 1, it = (12 - 3) - 1, ir = 10 - 4, ib = 12 - 5.
  EXPECT_FLOAT_EQ(frame->outer.left, -7);
  EXPECT_FLOAT_EQ(frame->outer.top, -8);
  EXPECT_FLOAT_EQ(frame->outer.right, 106);
  EXPECT_FLOAT_EQ(frame->outer.bottom, 57);
  // border[0] serves both the left and the right side, while margin[0] belongs to the left alone.
  // So the left becomes (20 - 0) - 1 = 19, and the right 20 - 4 = 16 with word 4 still giving its
  // margin. The fields are written without a setter, and the next Update picks them up all the
  // same.
  frame->border[0] = 20;
  frame->margin[0] = 0;
  frame->Update();
  EXPECT_FLOAT_EQ(frame->outer.left, -19);
  EXPECT_FLOAT_EQ(frame->outer.right, 116);
  // A border set to 0 is set: no side thickness, not the picture's half width.
  frame->border[0] = 0;
  frame->Update();
  EXPECT_FLOAT_EQ(frame->outer.left, 1);  // il = (0 - 0) - 1
  // The right side is now 0 - 4 = -4, so the outer edge falls inside the client area at 100 - 4 =
  // 96.
  EXPECT_FLOAT_EQ(frame->outer.right, 96);
  // The vertical sides are still emitted as two quads when they have no width, so the quad count
  // does not depend on the border.
  ASSERT_EQ(frame->sides_v.Quads(), 2);
  EXPECT_FLOAT_EQ(frame->sides_v.vertices[0].x, frame->sides_v.vertices[2].x);  // no width
}

// Only the centre's picture is there. A part whose picture cannot be found yields no quads, and
// the remaining parts are built as usual.
TEST_F(AppearanceTest, MissingPicturesLeaveTheirPartsOut) {
  WritePicture("bmp/frame0.png", 32, 32);
  auto frame = menu2::CStandardFrameAppearance::Make(100, 50);
  frame->Update();
  EXPECT_EQ(frame->centre.Quads(), 1);
  EXPECT_EQ(frame->corners.Quads(), 0);
  EXPECT_EQ(frame->sides_v.Quads(), 0);
}

// Point filtering is exact only when a texel lands on one pixel, so it is kept for the border only
// if the frame's scale and the draw parameter's scale are both 1. The second and third cases
// change one of the two each, which shows that either is enough to bring in linear filtering.
TEST_F(AppearanceTest, SidesUsePointFilteringOnlyAtScaleOneEverywhere) {
  WriteFramePictures();
  struct Case {
    float frame_scale, param_scale;
    DWORD filter;
  };
  for (const Case& c : {Case{1, 1, D3DTEXF_POINT}, Case{1.5f, 1, D3DTEXF_LINEAR}, Case{1, 2, D3DTEXF_LINEAR}}) {
    auto frame = menu2::CStandardFrameAppearance::Make(100, 50);
    frame->SetScale(c.frame_scale);
    frame->Update();
    draws_.clear();
    {
      // The scope has to be alive while Draw runs, since the centre sets no filter of its own and
      // is drawn with the one the scope put in place.
      menu2::draw_state_scope_t scope(false);
      menu2::SDrawParam param;
      param.scale = c.param_scale;
      frame->Draw(param);
    }
    // One draw for the centre, then three for the border parts. The loop below starts at 1 because
    // the centre does not follow the scale rule.
    ASSERT_EQ(draws_.size(), 4u);
    EXPECT_EQ(draws_[0].min_filter, static_cast<DWORD>(D3DTEXF_POINT));  // the centre keeps the scope's
    for (std::size_t i = 1; i < draws_.size(); ++i) {
      EXPECT_EQ(draws_[i].min_filter, c.filter) << c.frame_scale << " " << c.param_scale;
      EXPECT_EQ(draws_[i].mag_filter, c.filter);
    }
  }
}

// Update leaves changed down, and a setter raises it only when the new value differs from the
// stored one. SetAlpha(1.0f) leaves it down because a new frame already has alpha 1.
TEST_F(AppearanceTest, SettersMarkChangedOnlyOnAChange) {
  auto frame = menu2::CStandardFrameAppearance::Make(100, 50);
  frame->Update();
  frame->SetSize(100, 50);
  frame->SetAlpha(1.0f);
  EXPECT_FALSE(frame->changed);
  frame->SetSize(101, 50);
  EXPECT_TRUE(frame->changed);
}

// A face is its picture cell less one pixel on every side: a 32-pixel cell gives 32 - 2 = 30, a
// 16-pixel cell 14. The source therefore starts at 1 in the first cell, and at 32 + 1 = 33 or 16 +
// 1 = 17 in the second.
TEST_F(AppearanceTest, ButtonFacesAreCentredWithAOnePixelEdge) {
  WritePicture("bmp/frame5.png", 64, 32);
  WritePicture("bmp/frame4.png", 32, 32);
  struct Case {
    int kind;
    float w, h, u0;
  };
  for (const Case& c : {Case{1, 30, 30, 1}, Case{3, 30, 30, 33}, Case{2, 14, 14, 1}, Case{0, 14, 14, 17}}) {
    auto button = menu2::CStandardButtonAppearance::Make(c.kind);
    menu2::SDrawParam param;
    param.x = 100, param.y = 50;
    // The parameter's position is the centre of the button, not its corner: for a 30-pixel face at
    // (100, 50) the left edge is 100 - 15 = 85 and the bottom 50 + 15 = 65.
    const menu2::SFloatRect r = button->GetRect(param);
    EXPECT_FLOAT_EQ(r.left, 100 - c.w / 2) << c.kind;
    EXPECT_FLOAT_EQ(r.bottom, 50 + c.h / 2) << c.kind;
    EXPECT_FLOAT_EQ(button->images[0].Source().left, c.u0) << c.kind;
    // The three images differ in their offsets: image 1 sits one pixel to the right of image 0,
    // and image 2 two pixels above it.
    EXPECT_FLOAT_EQ(button->images[1].offset[0], button->images[0].offset[0] + 1);
    EXPECT_FLOAT_EQ(button->images[2].offset[1], button->images[0].offset[1] - 2);
    EXPECT_TRUE(button->HitTest(POINT{100, 50}, param));
    EXPECT_FALSE(button->HitTest(POINT{static_cast<LONG>(100 + c.w / 2), 50}, param));  // right edge is out
  }
}

// The page is the share of the bar the thumb covers, 0.25 × 200 = 50, and the value moves the
// thumb over what is left. A value of 500 in the range of 0 to 1000 is half of 150, so the body
// runs from 75 to 125. The caps then add 2 at each end.
TEST_F(AppearanceTest, ScrollBarRectanglesFollowValueAndPage) {
  auto bar = menu2::CStandardScrollBarAppearance::Make(200, 0);  // no picture: 16 × 16
  bar->SetRange();
  bar->SetPage(0.25f);
  bar->SetValue(500);
  menu2::SDrawParam param;
  // span = 200 - 50 = 150, thumb starts at 75; caps 0.25 × 16 / 2 = 2.
  const menu2::SFloatRect thumb = bar->GetThumbRect(param);
  EXPECT_FLOAT_EQ(thumb.top, 73);
  EXPECT_FLOAT_EQ(thumb.bottom, 127);
  EXPECT_FLOAT_EQ(thumb.left, -2);
  EXPECT_FLOAT_EQ(thumb.right, 2);
  // The areas before and after the thumb end and begin exactly at the thumb's own edges, so no
  // point on the track falls between two hit areas.
  EXPECT_FLOAT_EQ(bar->GetBeforeThumbRect(param).bottom, 73);
  EXPECT_FLOAT_EQ(bar->GetAfterThumbRect(param).top, 127);
  EXPECT_FLOAT_EQ(bar->GetTrackRect(param).bottom, 202);
  EXPECT_TRUE(bar->HitThumb(POINT{0, 100}, param));
  EXPECT_TRUE(bar->HitBeforeThumb(POINT{0, 10}, param));
  // Clamping of value and page.
  bar->SetValue(5000);
  // SetRange without arguments gives an upper bound of 1000, and a value above it is held there.
  EXPECT_EQ(bar->value, 1000);
  // The page is a fraction of the whole bar, so 1, a thumb as long as the bar, is its upper bound.
  bar->SetPage(3.0f);
  EXPECT_EQ(bar->page, 1.0f);
}

// The same bar is built upright and turned, and one table of expected positions serves both. Quad
// 0 is the body, quad 1 the cap at the start and quad 2 the cap at the end, with four vertices
// each.
TEST_F(AppearanceTest, ScrollBarQuadsAreTheThumbBodyAndItsTwoCaps) {
  WritePicture("bmp/frame4.png", 32, 32);
  for (int orientation : {0, 1}) {
    auto bar = menu2::CStandardScrollBarAppearance::Make(200, orientation);
    bar->SetRange();
    bar->SetPage(0.25f);
    bar->SetValue(500);
    bar->Update();
    ASSERT_EQ(bar->Quads(), 3);
    const menu2::SVertex* v = bar->Vertices();
    // Along the bar: body 75 to 125, top cap 67 to 75, bottom cap 125 to 133; across: -10 to 6.
    const float along[3][2] = {{74.5f, 124.5f}, {66.5f, 74.5f}, {124.5f, 132.5f}};
    for (int q = 0; q < 3; ++q) {
      // Along the bar means y for an upright bar and x for a turned one. The first and third
      // vertex of a quad are opposite corners, so they give its two ends.
      const float a0 = orientation == 1 ? v[q * 4].x : v[q * 4].y;
      const float a1 = orientation == 1 ? v[q * 4 + 2].x : v[q * 4 + 2].y;
      EXPECT_NEAR(a0, along[q][0], 1e-3) << orientation << " quad " << q;
      EXPECT_NEAR(a1, along[q][1], 1e-3) << orientation << " quad " << q;
    }
    // Turning sends (x, y) to (y, -x), so the upright x of -10.5 appears as y = 10.5 on the
    // horizontal bar and needs its sign changed back.
    const float across0 = orientation == 1 ? -v[0].y : v[0].x;
    EXPECT_NEAR(across0, -10.5f, 1e-3) << orientation;
    EXPECT_FLOAT_EQ(v[0].u, 0.5f);  // the body from the right half
    EXPECT_FLOAT_EQ(v[4].u, 0.0f);  // the caps from the left half
  }
}

// The length of 200 plus a cap of 2 at each end now lies along x, and the thickness of -2 to 2
// along y. The comparisons allow a small difference because the turned coordinates may carry
// rounding.
TEST_F(AppearanceTest, AHorizontalBarIsTheVerticalOneTurned) {
  auto bar = menu2::CStandardScrollBarAppearance::Make(200, 1);
  bar->SetRange();
  bar->SetValue(0);
  menu2::SDrawParam param;
  const menu2::SFloatRect track = bar->GetTrackRect(param);
  EXPECT_NEAR(track.left, -2, 1e-4);
  EXPECT_NEAR(track.right, 202, 1e-4);
  EXPECT_NEAR(track.top, -2, 1e-4);
  EXPECT_NEAR(track.bottom, 2, 1e-4);
}

// The limits are set as fields to get past the setters. The thumb's share of the range would be
// (100 - 100) / (100 - 100), which is NaN and would spread to every rectangle and hit test. The
// thumb starts at 0 instead, so with its cap the top is -2.
TEST_F(AppearanceTest, AnEmptyRangeKeepsTheThumbAtTheStartInsteadOfDividingByZero) {
  auto bar = menu2::CStandardScrollBarAppearance::Make(200, 0);
  bar->min = 100;
  bar->max = 100;
  bar->value = 100;
  menu2::SDrawParam param;
  for (const menu2::SFloatRect& r :
       {bar->GetThumbRect(param), bar->GetBeforeThumbRect(param), bar->GetAfterThumbRect(param)}) {
    EXPECT_TRUE(std::isfinite(r.top) && std::isfinite(r.bottom));
  }
  EXPECT_FLOAT_EQ(bar->GetThumbRect(param).top, -2);
  bar->max = 50;  // inverted
  EXPECT_FLOAT_EQ(bar->ThumbStart(), 0.0f);
}

// The expected values fit 255 × |cos 2t| rounded: at π/6 that is 255 × 0.5 = 127.5, so 128; at π/4
// the cosine is 0, and at π/2 the alpha is full again.
TEST_F(AppearanceTest, TheCursorPulsesWithPeriodHalfPi) {
  auto cursor = menu2::CStandardCursorAppearance::Make();
  cursor->SetSize(100, 20);
  cursor->Update();
  cursor->Reset();
  struct Case {
    double time;
    DWORD alpha;
  };
  for (const Case& c : {Case{0, 255}, Case{std::numbers::pi / 4, 0}, Case{std::numbers::pi / 2, 255},
                        Case{std::numbers::pi / 6, 128}}) {
    // AdvanceAll adds to the cursor's time, so it goes back to 0 before each case; otherwise the
    // steps would add up and each case would see the sum.
    cursor->time = 0;
    menu2::CAdvancables::AdvanceAll(c.time);  // time comes from the frame steps
    EXPECT_EQ(cursor->PulseColor() >> 24, c.alpha) << c.time;
    // Only the alpha byte pulses. The colour in the low 24 bits stays the same throughout.
    EXPECT_EQ(cursor->PulseColor() & 0xFFFFFF, 0xA0u);
  }
  cursor->time = 0;
  draws_.clear();
  cursor->Draw(menu2::SDrawParam{});
  ASSERT_EQ(draws_.size(), 1u);
  EXPECT_EQ(draws_[0].colors[0], 0xFF0000A0u);
  // Only state 0 draws among the states tried here. Even straight after Reset, states 1 and 2
  // issue no draw at all, not a transparent one.
  for (int state : {1, 2}) {
    cursor->state = state;
    cursor->Reset();
    draws_.clear();
    cursor->Draw(menu2::SDrawParam{});
    EXPECT_TRUE(draws_.empty()) << state;
  }
}

// White puts the parameter's alpha over a white colour, while Multiply scales the alpha the colour
// already has: 0x80 × 0.5 = 0x40, with the RGB bytes untouched. An alpha below 0 counts as 0.
TEST(DrawParam, ColoursTakeTheParameterAlpha) {
  struct Case {
    float alpha;
    D3DCOLOR white, half_colour;
  };
  for (const Case& c : {Case{0.0f, 0x00FFFFFF, 0x00123456}, Case{1.0f, 0xFFFFFFFF, 0x80123456},
                        Case{0.5f, 0x80FFFFFF, 0x40123456}, Case{-1.0f, 0x00FFFFFF, 0x00123456}}) {
    menu2::SDrawParam p;
    p.alpha = c.alpha;
    EXPECT_EQ(p.White(), c.white) << c.alpha;
    EXPECT_EQ(p.Multiply(0x80123456), c.half_colour) << c.alpha;
  }
  // ColorWithAlpha replaces the alpha byte instead of scaling it: 0x12 gives way to 0xFF, the
  // value 2.0 being held to 1.
  EXPECT_EQ(menu2::ColorWithAlpha(0x12345678, 2.0f), 0xFF345678u);
}

}  // namespace
