// The variable viewer's list longer than the screen: where it stands, how the keys and the wheel
// over its box move it, and that what it takes stays from the game.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "adv/system/variable_viewer.h"
#include "adv/system/variable_viewer_input.h"
#include "adv/system/variable_viewer_layout.h"
#include "adv/system/variable_viewer_scroll.h"
#include "adv/variables/script_variables.h"
#include "app/archive/archive_set.h"
#include "app/files/file_roots.h"
#include "app/files/path_table.h"
#include "device/input/di_application.h"
#include "platform/input/dik_codes.h"

namespace {

using sorvane::platform::InputEvent;
using sorvane::platform::InputEventKind;

// "グローバル変数インデックス" in CP932: the line the list starts after.
constexpr const char* kHeading =
    "\x83\x4f\x83\x8d\x81\x5b\x83\x6f\x83\x8b\x95\xcf\x90\x94\x83\x43\x83\x93\x83\x66\x83\x62\x83\x4e\x83\x58";

std::string NameOf(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "Var%03d", i);
  return name;
}

// The scroll stops at both ends whatever it is asked; a list that fits never moves.
TEST(ListScroll, MovesByRowsAndStopsAtTheEnds) {
  const struct {
    std::size_t count, shown, start;
    long long by;
    std::size_t first;
  } cases[] = {
      {100, 30, 0, 1, 1},          {100, 30, 0, -1, 0},    {100, 30, 69, 1, 70},  {100, 30, 70, 1, 70},
      {100, 30, 50, 30, 70},       {100, 30, 50, -30, 20}, {100, 30, 10, -30, 0}, {100, 30, 0, LLONG_MAX, 70},
      {100, 30, 70, LLONG_MIN, 0}, {10, 30, 0, 5, 0},      {30, 30, 0, 1, 0},     {0, 30, 0, 1, 0},
      {100, 1, 0, LLONG_MAX, 99},
  };
  for (const auto& c : cases) {
    ListScroll scroll;
    scroll.To(c.start, c.count, c.shown);
    scroll.By(c.by, c.count, c.shown);
    EXPECT_EQ(scroll.First(c.count, c.shown), c.first)
        << c.count << " rows, " << c.shown << " shown, from " << c.start << " by " << c.by;
  }
  ListScroll scroll;
  scroll.To(1000, 100, 30);
  EXPECT_EQ(scroll.First(100, 30), 70u);
  // A taller screen later shows the list's end from further up.
  EXPECT_EQ(scroll.First(100, 40), 60u);
}

TEST(VariableViewerLayout, ShowsAtMostThirtyRowsAndNoMoreThanTheScreenHolds) {
  const struct {
    std::size_t count;
    int width, height;
    std::size_t shown;
  } cases[] = {
      {100, 1280, 720, 30}, {100, 1920, 1080, 30}, {100, 320, 180, 7}, {5, 1280, 720, 5},
      {0, 1280, 720, 0},    {100, 640, 360, 17},   {100, 320, 20, 1},
  };
  for (const auto& c : cases) {
    const VariableViewerLayout layout = LayOutVariableViewer(c.count, c.width, c.height);
    EXPECT_EQ(layout.shown, c.shown) << c.count << " rows on " << c.width << " x " << c.height;
    // The box stands 8 pixels off the lower right corner, a line over and under the rows.
    EXPECT_EQ(layout.box.right, c.width - 8);
    EXPECT_EQ(layout.box.bottom, c.height - 8);
    EXPECT_EQ(layout.box.bottom - layout.box.top, static_cast<LONG>((c.shown + 2) * 18));
    if (c.height >= 80) {
      EXPECT_GE(layout.box.top, 0) << "the box leaves the screen at " << c.width << " x " << c.height;
    }
  }
}

TEST(VariableViewerLayout, TheTitleLineSaysWhichRowsAreShownOfALongerList) {
  EXPECT_EQ(VariableViewerPlace(0, 30, 100), "rows 1-30 of 100");
  EXPECT_EQ(VariableViewerPlace(70, 30, 100), "rows 71-100 of 100");
  EXPECT_EQ(VariableViewerPlace(0, 5, 5), "");
  EXPECT_EQ(VariableViewerPlace(0, 0, 0), "");
}

// A viewer of 100 variables on a 1280 x 720 screen, with input of the test's own.
class VariableViewerScrollTest : public ::testing::Test {
 protected:
  static constexpr int kNames = 100;

  void SetUp() override {
    char pattern[] = "/tmp/sorvane_viewer_XXXXXX";
    base_ = mkdtemp(pattern);
    for (const char* sub : {"game", "user", "config"}) std::filesystem::create_directories(base_ / sub);
    sorvane::files::SetFileRoots({base_ / "game", base_ / "user", base_ / "config"});
    sorvane::archive::Archives().Clear();
    ScriptVariables().clear();
    const std::string path = MakeFilePath(7, "%s", "_variable.esc");
    ASSERT_FALSE(path.empty());
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::string text = std::string(kHeading) + "\r\n";
    for (int i = 0; i < kNames; ++i) {
      text += NameOf(i) + "\t// the " + std::to_string(i) + "th\r\n";
      SetVar(NameOf(i), i * 10);
    }
    std::ofstream(path, std::ios::binary) << text << "end\r\n";
    viewer().Open();
    ASSERT_EQ(viewer().rows().size(), static_cast<std::size_t>(kNames));
    layout_ = LayOutVariableViewer(kNames, 1280, 720);
    ASSERT_EQ(layout_.shown, 30u);
    in_.keyRepeatDelay = 0.25;
    in_.keyRepeatInterval = 0.125;
    PointOver();
  }
  void TearDown() override {
    viewer().Close();
    ScriptVariables().clear();
    sorvane::files::SetFileRoots({});
    std::filesystem::remove_all(base_);
  }

  static VariableViewer& viewer() { return TheVariableViewer(); }

  void Feed(InputEventKind kind, int code = 0, int value = 0, int x = 0, int y = 0) {
    InputEvent e;
    e.kind = kind;
    e.code = code;
    e.value = value;
    e.x = x;
    e.y = y;
    in_.FeedEvent(e);
  }
  // One frame: the poll, then the viewer's turn.
  void Frame(double dt = 0.125) {
    in_.Poll();
    input_.Take(viewer(), in_, dt, layout_);
  }
  void PointAt(int x, int y) {
    Feed(InputEventKind::MouseMove, 0, 0, x, y);
    Frame();
  }
  void PointOver() { PointAt((layout_.box.left + layout_.box.right) / 2, (layout_.box.top + layout_.box.bottom) / 2); }
  void PointAway() { PointAt(100, 100); }
  // A key pressed for one frame and let go.
  void Press(int code) {
    Feed(InputEventKind::KeyDown, code);
    Frame();
    Feed(InputEventKind::KeyUp, code);
    Frame();
  }
  void Wheel(int value) {
    Feed(InputEventKind::MouseWheel, 0, value);
    Frame();
  }
  std::size_t First() const { return viewer().scroll().First(viewer().rows().size(), layout_.shown); }
  std::vector<std::string> ShownNames() const {
    std::vector<std::string> names;
    for (const VariableViewerRow& row : viewer().ShownRows(layout_.shown)) names.push_back(row.name);
    return names;
  }

  std::filesystem::path base_;
  DIApplication in_;
  VariableViewerInput input_;
  VariableViewerLayout layout_;
};

TEST_F(VariableViewerScrollTest, EveryNameComesOnScreenAndTheListStopsAtItsEnds) {
  std::vector<std::string> first_screen = ShownNames();
  ASSERT_EQ(first_screen.size(), 30u);
  EXPECT_EQ(first_screen.front(), "Var000");
  EXPECT_EQ(first_screen.back(), "Var029");

  // Down, a row at a time, brings every name on screen, and the screen stays full on the way.
  std::set<std::string> seen(first_screen.begin(), first_screen.end());
  for (int i = 0; i < kNames + 10; ++i) {
    Press(DIK_DOWN);
    const std::vector<std::string> shown = ShownNames();
    ASSERT_EQ(shown.size(), 30u);
    seen.insert(shown.begin(), shown.end());
  }
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(kNames));
  // Past the last row it stops: the last screen ends on the last name.
  EXPECT_EQ(First(), 70u);
  EXPECT_EQ(ShownNames().front(), "Var070");
  EXPECT_EQ(ShownNames().back(), "Var099");
  EXPECT_EQ(viewer().ShownRows(layout_.shown).back().dec, "990");
  EXPECT_EQ(viewer().ShownRows(layout_.shown).back().comment, "the 99th");

  for (int i = 0; i < kNames + 10; ++i) Press(DIK_UP);
  EXPECT_EQ(First(), 0u);
  EXPECT_EQ(ShownNames().front(), "Var000");

  // Opened again, the list starts at its top.
  Press(DIK_END);
  EXPECT_EQ(First(), 70u);
  viewer().Close();
  viewer().Open();
  EXPECT_EQ(First(), 0u);
}

TEST_F(VariableViewerScrollTest, TheKeysMoveARowAScreenOrToAnEnd) {
  const struct {
    std::size_t start;
    int key;
    std::size_t first;
  } cases[] = {
      {0, DIK_DOWN, 1},    {0, DIK_NUMPAD2, 1}, {5, DIK_UP, 4},     {5, DIK_NUMPAD8, 4}, {0, DIK_UP, 0},
      {70, DIK_DOWN, 70},  {0, DIK_NEXT, 30},   {30, DIK_NEXT, 60}, {60, DIK_NEXT, 70},  {70, DIK_NEXT, 70},
      {70, DIK_PRIOR, 40}, {20, DIK_PRIOR, 0},  {0, DIK_PRIOR, 0},  {0, DIK_END, 70},    {70, DIK_END, 70},
      {45, DIK_HOME, 0},   {0, DIK_HOME, 0},
  };
  for (const auto& c : cases) {
    viewer().scroll().To(c.start, kNames, layout_.shown);
    Press(c.key);
    EXPECT_EQ(First(), c.first) << "key " << c.key << " from row " << c.start;
  }
}

TEST_F(VariableViewerScrollTest, AHeldKeyRepeatsAfterTheInputsDelay) {
  Feed(InputEventKind::KeyDown, DIK_DOWN);
  Frame();  // at once
  EXPECT_EQ(First(), 1u);
  Frame();  // within the delay of 0.25 s
  EXPECT_EQ(First(), 1u);
  for (int i = 0; i < 8; ++i) Frame();  // then at every interval of 0.125 s
  EXPECT_EQ(First(), 9u);
  Feed(InputEventKind::KeyUp, DIK_DOWN);
  Frame();
  Frame();
  EXPECT_EQ(First(), 9u);
}

TEST_F(VariableViewerScrollTest, EachNotchOfTheWheelMovesThreeRows) {
  Wheel(-120);  // towards the player: down the list
  EXPECT_EQ(First(), 3u);
  Wheel(-360);
  EXPECT_EQ(First(), 12u);
  Wheel(120);
  EXPECT_EQ(First(), 9u);
  // Parts of a notch add up to one.
  Wheel(-60);
  EXPECT_EQ(First(), 9u);
  Wheel(-60);
  EXPECT_EQ(First(), 12u);
  for (int i = 0; i < 40; ++i) Wheel(-120);
  EXPECT_EQ(First(), 70u);
  for (int i = 0; i < 40; ++i) Wheel(120);
  EXPECT_EQ(First(), 0u);
}

// Over the box the viewer takes the scroll keys and the wheel from the game; elsewhere they are
// the game's and the list stays.
TEST_F(VariableViewerScrollTest, OnlyInputOverTheBoxScrollsItAndTheGameDoesNotSeeIt) {
  Feed(InputEventKind::KeyDown, DIK_DOWN);
  Frame();
  EXPECT_EQ(First(), 1u);
  EXPECT_FALSE(in_.KeyTrigger(DIK_DOWN));
  EXPECT_FALSE(in_.KeyDown(DIK_DOWN));
  Wheel(-120);
  EXPECT_EQ(First(), 4u);
  EXPECT_EQ(in_.wheelMove, 0);

  // Held on while the pointer leaves the box, the key stays the viewer's until it is let go.
  Feed(InputEventKind::MouseMove, 0, 0, 100, 100);
  Frame();
  EXPECT_FALSE(in_.KeyDown(DIK_DOWN));
  EXPECT_FALSE(in_.KeyTrigger(DIK_DOWN));
  Feed(InputEventKind::KeyUp, DIK_DOWN);
  Frame();
  const std::size_t stood = First();

  // Away from the box the keys and the wheel are the game's.
  for (const int key : {DIK_DOWN, DIK_UP, DIK_NEXT, DIK_PRIOR, DIK_HOME, DIK_END}) {
    Feed(InputEventKind::KeyDown, key);
    Frame();
    EXPECT_TRUE(in_.KeyTrigger(key)) << key;
    Feed(InputEventKind::KeyUp, key);
    Frame();
  }
  Feed(InputEventKind::MouseWheel, 0, -120);
  Frame();
  EXPECT_EQ(in_.wheelMove, -120);
  EXPECT_EQ(First(), stood);

  // A key the game holds stays the game's when the pointer comes over the box.
  Feed(InputEventKind::KeyDown, DIK_DOWN);
  Frame();
  PointOver();
  EXPECT_TRUE(in_.KeyDown(DIK_DOWN));
  EXPECT_EQ(First(), stood);
  Feed(InputEventKind::KeyUp, DIK_DOWN);
  Frame();
}

// A closed viewer takes nothing; a key it held when it closed stays hidden until it is let go.
TEST_F(VariableViewerScrollTest, AClosedViewerLeavesTheInputToTheGame) {
  Feed(InputEventKind::KeyDown, DIK_NEXT);
  Frame();
  EXPECT_EQ(First(), 30u);
  viewer().Close();
  Frame();
  EXPECT_FALSE(in_.KeyDown(DIK_NEXT));
  Feed(InputEventKind::KeyUp, DIK_NEXT);
  Frame();
  Feed(InputEventKind::KeyDown, DIK_NEXT);
  Frame();
  EXPECT_TRUE(in_.KeyTrigger(DIK_NEXT));
  Feed(InputEventKind::MouseWheel, 0, -120);
  Frame();
  EXPECT_EQ(in_.wheelMove, -120);
}

}  // namespace
