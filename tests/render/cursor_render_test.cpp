// The game's cursor drawn through the gl backend from a small game folder (its cursor table and a
// cursor sheet) and read back.
#include <string>
#include <vector>

#include "app/shell/screen_geometry.h"
#include "device/input/cursor_controller.h"
#include "device/input/cursor_picture_output.h"
#include "device/input/cursor_table.h"
#include "render/texture_render_support.h"

namespace cursor_render {

using texture_test::Rgba;

constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kClear{0, 0, 0, 0};

// An 8 × 4 cursor sheet: the left half red, the right half green with its top-left pixel clear.
Rgba Sheet(int x, int y) {
  if (x < 4) return kRed;
  return x == 4 && y == 0 ? kClear : kGreen;
}

class CursorRenderTest : public texture_test::GlTextureEnv {
 protected:
  void SetUp() override {
    GlTextureEnv::SetUp();
    // Type 1: the sheet's right cell, hot spot (1, 2); type 2: a picture that is not there; type 3:
    // a cell beyond the sheet.
    WritePicture("system/cursor.png", 8, 4, Sheet);
    const std::string table_text =
        "1 system\\cursor.png 4 0 4 4 1 2\n"
        "2 system\\hand.png 0 0 4 4 0 0\n"
        "3 system\\cursor.png 8 0 4 4 0 0\n";
    WriteFile("data/mainCursor.dat", std::vector<std::uint8_t>(table_text.begin(), table_text.end()));
    CursorTable table;
    ASSERT_TRUE(table.Load());
    ASSERT_EQ(3u, table.size());
    cursor_.SetTable(std::move(table));
    cursor_.SetOutput(&output_);
  }
  void TearDown() override {
    cursor_.SetOutput(nullptr);
    output_.ReleasePictures();
    SetClientSize(kVirtualWidth, kVirtualHeight);
    GlTextureEnv::TearDown();
  }

  // One frame's end: the screen blue, then the cursor at the pointer.
  std::vector<std::uint8_t> Frame(POINT pointer) {
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0);
    cursor_.UpdateCursor(pointer);
    return Screen();
  }
  bool AllBlue(const std::vector<std::uint8_t>& screen) {
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x)
        if (!(ScreenAt(screen, x, y) == kBlue)) return false;
    return true;
  }

  PictureCursorOutput output_;
  CursorController cursor_;
};

TEST_F(CursorRenderTest, CellDrawnWithItsHotSpotOnThePointer) {
  const auto screen = Frame({20, 30});
  EXPECT_FALSE(cursor_.SystemPointerVisible());
  // The cell covers (19, 28) to (22, 31); its clear pixel lets the frame show through.
  EXPECT_EQ(ScreenAt(screen, 19, 28), kBlue);
  EXPECT_EQ(ScreenAt(screen, 20, 28), kGreen);
  EXPECT_EQ(ScreenAt(screen, 19, 29), kGreen);
  EXPECT_EQ(ScreenAt(screen, 22, 31), kGreen);
  EXPECT_EQ(ScreenAt(screen, 18, 29), kBlue);
  EXPECT_EQ(ScreenAt(screen, 23, 29), kBlue);
  EXPECT_EQ(ScreenAt(screen, 20, 27), kBlue);
  EXPECT_EQ(ScreenAt(screen, 20, 32), kBlue);
  int green = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      EXPECT_FALSE(ScreenAt(screen, x, y) == kRed) << "the neighbouring cell shows at " << x << ", " << y;
      green += ScreenAt(screen, x, y) == kGreen ? 1 : 0;
    }
  EXPECT_EQ(15, green);

  // The picture follows the pointer, frame by frame.
  const auto moved = Frame({40, 10});
  EXPECT_EQ(ScreenAt(moved, 20, 28), kBlue);
  EXPECT_EQ(ScreenAt(moved, 40, 8), kGreen);
  EXPECT_EQ(ScreenAt(moved, 39, 8), kBlue);
}

// A client area twice the virtual screen draws the cell twice as large, the hot spot still on the
// pointer.
TEST_F(CursorRenderTest, CellScaledWithTheVirtualScreen) {
  SetClientSize(2 * kVirtualWidth, 2 * kVirtualHeight + 160);  // letter-boxed top and bottom
  const auto screen = Frame({20, 30});
  // The cell covers (18, 26) to (25, 33).
  EXPECT_EQ(ScreenAt(screen, 22, 30), kGreen);
  EXPECT_EQ(ScreenAt(screen, 23, 31), kGreen);
  EXPECT_EQ(ScreenAt(screen, 17, 30), kBlue);
  EXPECT_EQ(ScreenAt(screen, 26, 30), kBlue);
  EXPECT_EQ(ScreenAt(screen, 22, 25), kBlue);
  EXPECT_EQ(ScreenAt(screen, 22, 34), kBlue);
}

TEST_F(CursorRenderTest, TypeZeroDrawsNothing) {
  cursor_.requestedType = CursorController::kHidden;
  EXPECT_TRUE(AllBlue(Frame({20, 30})));
  EXPECT_FALSE(cursor_.SystemPointerVisible());
}

// A row whose picture is missing, or whose cell lies outside it, is logged once and leaves the
// system arrow; the other rows still draw.
TEST_F(CursorRenderTest, UndrawableRowLogsOnceAndShowsTheSystemArrow) {
  for (const int type : {2, 3}) {
    SCOPED_TRACE(type);
    texture_test::LogRecorder log;
    for (int frame = 0; frame < 3; ++frame) {
      cursor_.SetCursorType(type);
      EXPECT_TRUE(AllBlue(Frame({20, 30})));
      EXPECT_TRUE(cursor_.SystemPointerVisible());
      cursor_.SetCursorType(CursorController::kArrow);
      EXPECT_EQ(ScreenAt(Frame({20, 30}), 20, 28), kGreen);
      EXPECT_FALSE(cursor_.SystemPointerVisible());
    }
    const std::string& text = log.text();
    const std::string cursor_line = "of cursor type " + std::to_string(type);
    const auto first = text.find(cursor_line);
    ASSERT_NE(std::string::npos, first) << text;
    EXPECT_EQ(std::string::npos, text.find(cursor_line, first + 1)) << "logged more than once:\n" << text;
  }
}

}  // namespace cursor_render
