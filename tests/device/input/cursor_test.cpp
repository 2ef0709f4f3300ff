#include "device/input/cursor_controller.h"
#include "device/input/cursor_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/shell/screen_geometry.h"
#include "core/log.h"

namespace {

constexpr const char* kTable =
    "\xEF\xBB\xBF# type picture left top width height hot_x hot_y\r\n"
    "1 system\\cursor.png 0 0 32 32 1 2\r\n"
    "\r\n"
    "2 \"system\\cursor hand.png\" 32 0 32 32 10 3\r\n";

TEST(CursorTable, ReadsRowsWithQuotesBomAndCrLf) {
  CursorTable table;
  EXPECT_EQ(2, table.Parse(kTable));
  const CursorPicture* arrow = table.Find(1);
  ASSERT_NE(nullptr, arrow);
  EXPECT_EQ("system\\cursor.png", arrow->picture);
  EXPECT_EQ(32, arrow->cell.right);
  EXPECT_EQ(2, arrow->hotSpot.y);
  const CursorPicture* hand = table.Find(2);
  ASSERT_NE(nullptr, hand);
  EXPECT_EQ("system\\cursor hand.png", hand->picture);
  EXPECT_EQ(32, hand->cell.left);
  EXPECT_EQ(64, hand->cell.right);
  EXPECT_EQ(nullptr, table.Find(0));
  EXPECT_EQ(nullptr, table.Find(3));
}

TEST(CursorTable, BadRowsAreLoggedAndSkipped) {
  std::vector<std::string> log;
  const int id = sorvane::AddLogListener([&](std::string_view text) { log.emplace_back(text); });
  CursorTable table;
  const int rows = table.Parse(
      "1 a.png 0 0 32 32 0 0\n"
      "0 b.png 0 0 32 32 0 0\n"       // type 0 never has a picture
      "3 c.png 0 0 32\n"              // too few fields
      "4 d.png 0 0 32 x 0 0\n"        // not a number
      "5 /etc/e.png 0 0 32 32 0 0\n"  // absolute path
      "6 f.png 0 0 32 32 32 0\n"      // hot spot outside
      "7 \"g.png 0 0 32 32 0 0\n"     // open quote
      "1 h.png 0 0 8 8 0 0\n"         // repeated type
      "8 i.png -1 0 8 8 0 0\n"        // negative position
      "9 j.png 0 0 8 8 0 0\n",
      "test.dat");
  sorvane::RemoveLogListener(id);
  EXPECT_EQ(2, rows);
  ASSERT_NE(nullptr, table.Find(1));
  EXPECT_EQ("a.png", table.Find(1)->picture);
  EXPECT_NE(nullptr, table.Find(9));
  std::string all;
  for (const auto& s : log) all += s;
  for (int line = 2; line <= 9; ++line)
    EXPECT_NE(std::string::npos, all.find("test.dat(" + std::to_string(line) + ")")) << all;
}

// Notes what the cursor draws and shows; pictures named in `broken` cannot be loaded.
class RecordingCursorOutput final : public CursorOutput {
 public:
  bool LoadPicture(const CursorPicture& p) override {
    loads.push_back(p.type);
    return broken.count(p.picture) == 0;
  }
  void DrawPicture(const CursorPicture& p, float x, float y, float s) override {
    drawn.push_back(p.type);
    at = {x, y};
    scale = s;
  }
  void ShowSystemPointer(bool visible) override { system.push_back(visible); }
  void WarpPointer(int /*x*/, int /*y*/) override {}

  std::set<std::string> broken;
  std::vector<int> loads;
  std::vector<int> drawn;
  struct {
    float x, y;
  } at = {0, 0};
  float scale = 0;
  std::vector<bool> system;
};

class CursorControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CursorTable table;
    table.Parse("1 arrow.png 0 0 32 32 1 2\n4 wait.png 0 32 32 32 16 16\n3 broken.png 0 0 8 8 0 0\n");
    cursor.SetTable(table);
    cursor.SetOutput(&output);
    output.broken = {"broken.png"};
  }
  void TearDown() override { SetClientSize(kVirtualWidth, kVirtualHeight); }

  RecordingCursorOutput output;
  CursorController cursor;
  std::vector<int>& drawn = output.drawn;
  std::vector<bool>& system = output.system;
};

TEST_F(CursorControllerTest, TypeFourAppliesAtOnceOthersOnTheNextFrame) {
  cursor.UpdateCursor({100, 100});
  ASSERT_EQ(1, cursor.AppliedType());

  cursor.SetCursorType(4);
  EXPECT_EQ(4, cursor.AppliedType()) << "type 4 without waiting for a frame";
  EXPECT_FALSE(cursor.SystemPointerVisible());

  cursor.SetCursorType(1);
  EXPECT_EQ(4, cursor.AppliedType()) << "type 1 waits for the next frame";
  cursor.UpdateCursor({100, 100});
  EXPECT_EQ(1, cursor.AppliedType());

  // Screens may write the requested type directly; the next frame applies it.
  cursor.requestedType = 0;
  cursor.UpdateCursor({100, 100});
  EXPECT_EQ(0, cursor.AppliedType());
}

TEST_F(CursorControllerTest, PictureDrawnAtHotSpotWithSystemPointerHidden) {
  cursor.UpdateCursor({100, 50});
  ASSERT_EQ(std::vector<int>{1}, drawn);
  EXPECT_FLOAT_EQ(99, output.at.x);
  EXPECT_FLOAT_EQ(48, output.at.y);
  EXPECT_FLOAT_EQ(1, output.scale);
  EXPECT_FALSE(cursor.SystemPointerVisible());
  ASSERT_FALSE(system.empty());
  EXPECT_FALSE(system.back());

  // Type 0 hides: nothing drawn, no system pointer.
  drawn.clear();
  cursor.SetCursorType(0);
  cursor.UpdateCursor({100, 50});
  EXPECT_TRUE(drawn.empty());
  EXPECT_FALSE(cursor.SystemPointerVisible());
  EXPECT_EQ(nullptr, cursor.CurrentPicture());

  // A type the table has no picture for shows the system pointer instead.
  cursor.SetCursorType(2);
  cursor.UpdateCursor({100, 50});
  EXPECT_TRUE(drawn.empty());
  EXPECT_TRUE(cursor.SystemPointerVisible());
  EXPECT_TRUE(system.back());
}

// The picture belongs to the virtual screen: scaled with it, its hot spot on the pointer wherever
// the letter-box puts the game's rectangle, over the borders too.
TEST_F(CursorControllerTest, PictureFollowsTheLetterBox) {
  struct Case {
    int client_width, client_height;
    POINT pointer;
    float x, y, scale;
  };
  const Case cases[] = {
      {1280, 720, {100, 50}, 99, 48, 1},    {1920, 1080, {100, 50}, 98.5f, 47, 1.5f},
      {1280, 1024, {100, 200}, 99, 198, 1}, {2560, 1600, {101, 100}, 99, 96, 2},
      {1280, 1024, {640, 10}, 639, 8, 1},  // over the top border
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.client_width << "x" << c.client_height);
    SetClientSize(c.client_width, c.client_height);
    drawn.clear();
    cursor.UpdateCursor(c.pointer);
    ASSERT_EQ(std::vector<int>{1}, drawn);
    EXPECT_FLOAT_EQ(c.x, output.at.x);
    EXPECT_FLOAT_EQ(c.y, output.at.y);
    EXPECT_FLOAT_EQ(c.scale, output.scale);
  }
}

TEST_F(CursorControllerTest, PictureTheOutputCannotDrawShowsTheSystemPointer) {
  cursor.SetCursorType(3);
  cursor.UpdateCursor({10, 10});
  EXPECT_TRUE(drawn.empty());
  EXPECT_EQ(nullptr, cursor.CurrentPicture());
  EXPECT_TRUE(cursor.SystemPointerVisible());
  ASSERT_FALSE(system.empty());
  EXPECT_TRUE(system.back());
  // The dialogs' type shows no system pointer, drawn picture or not.
  output.broken.insert("wait.png");
  cursor.SetCursorType(4);
  EXPECT_FALSE(cursor.SystemPointerVisible());
}

// A new table or output takes over at the next frame: the applied row of the old table is not kept.
TEST_F(CursorControllerTest, NewTableAndOutputApplyAfresh) {
  cursor.UpdateCursor({10, 10});
  ASSERT_EQ(std::vector<int>{1}, drawn);
  CursorTable other;
  other.Parse("1 other.png 0 0 8 8 4 4\n");
  cursor.SetTable(other);
  cursor.UpdateCursor({10, 10});
  ASSERT_NE(nullptr, cursor.CurrentPicture());
  EXPECT_EQ("other.png", cursor.CurrentPicture()->picture);
  EXPECT_FLOAT_EQ(6, output.at.x);

  RecordingCursorOutput second;
  cursor.SetOutput(&second);
  cursor.UpdateCursor({10, 10});
  EXPECT_EQ(std::vector<int>{1}, second.loads) << "the new output is asked for the picture";
  EXPECT_EQ(std::vector<bool>{false}, second.system) << "and told the system pointer is hidden";
  EXPECT_EQ(std::vector<int>{1}, second.drawn);
}

}  // namespace
