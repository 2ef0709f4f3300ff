// The grid menu: its layout stages, cursor placement over unselectable items, scrolling with clamp
// and snap, hit codes; and, through input scripts played into the widget root, wrapping only on a
// fresh press, the wheel rule at the end of a wrapping list, single-column folding and the thumb
// drag with its snap-back.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/clock/clock.h"
#include "app/settings/main_settings.h"
#include "app/shell/screen_geometry.h"
#include "app/shell/window_activity.h"
#include "device/input/di_application.h"
#include "device/input/input_script.h"
#include "menu2/appearance/frame_appearance.h"
#include "menu2/appearance/frame_images.h"
#include "menu2/grid/grid_menu.h"
#include "menu2/grid/grid_menu_owner.h"
#include "menu2_fixture.h"

namespace {

using menu2::Cell;
using menu2::CMenu2;
using menu2::CMenu2Item;
using menu2::CWidgets;

class ManualClock : public sorvane::clock::ClockSource {
 public:
  double Seconds() override { return now; }
  double now = 0.0;
};

class GridMenuTest : public menu2_test::Menu2Env, public menu2::grid_menu_owner_t {
 protected:
  // The menus' decide hook.
  void decide_hook(CMenu2&, bool decide, const Cell* c, bool mouse) override {
    decisions.push_back({decide, c ? *c : Cell{-9, -9}, mouse});
  }

  // A thumb drag's row-by-row query: refused downwards while `refuse_down` is set.
  menu2::Input_ID input_hook(CMenu2& m, menu2::Input_ID id, bool repeat, bool mouse, bool query) override {
    if (query && refuse_down && id == menu2::kInputDown) return menu2::kInputUp;
    return grid_menu_owner_t::input_hook(m, id, repeat, mouse, query);
  }
  bool vets_input() const override { return vets; }
  bool cell_filter_hook(CMenu2&, const Cell& c, const menu2::SFloatRect&, POINT) override { return c != refused_cell; }
  void scroll_hook(CMenu2&, const float* raw, const float* snapped) override {
    scrolls.push_back({raw[1], snapped[1]});
  }
  void refresh_hook(CMenu2&, bool in_front) override { refreshes.push_back(in_front); }
  void destroy_hook(CMenu2&) override { ++destroyed; }

  void SetUp() override {
    Menu2Env::SetUp();
    sorvane::clock::SetClockSource(&clock_);
    auto& settings = sorvane::settings::MainSettingValues();
    settings.Set("WheelEnable", 1);
    settings.Set("CursorAutoMove", 0);
    settings.Set("BalloonEnable", 0);
    DIApplication::Instance().SetHasWheel(true);
    root().inputUsed = true;
    root().ResetInput();
  }
  void TearDown() override {
    menus_.clear();
    sorvane::platform::InputEvent release;
    release.kind = sorvane::platform::InputEventKind::ReleaseAll;
    DIApplication::Instance().FeedEvent(release);
    DIApplication::Instance().Poll();
    EXPECT_TRUE(root().Empty());
    sorvane::clock::SetClockSource(nullptr);
    Menu2Env::TearDown();
  }
  static CWidgets& root() { return CWidgets::Root(); }

  // A menu at (100, 50) of 200 × 100 with cells of 200 × 20 and `rows` items in one column; the
  // rows listed in `unselectable` carry flag 0x8.
  CMenu2& Menu(int rows, const std::vector<int>& unselectable = {}, float w = 200, float h = 100) {
    auto menu = std::make_shared<CMenu2>(100.0f, 50.0f, w, h, this);
    menu->SetCellSize(200, 20);
    for (int i = 0; i < rows; ++i) {
      int flags = 0;
      for (int u : unselectable) flags |= u == i ? menu2::kItemUnselectable : 0;
      menu->Items().emplace_back(flags, "item " + std::to_string(i), any::CAny());
    }
    menus_.push_back(menu);
    return *menu;
  }

  // A menu 100 high of two columns with cells 25 high, a row header ("row") and a header over
  // column 1; null when the header is refused.
  std::shared_ptr<CMenu2> HeaderedGrid(float x, float y, float w) {
    auto grid = std::make_shared<CMenu2>(x, y, w, 100.0f);
    menus_.push_back(grid);
    grid->SetCellSize(0, 25);
    if (!grid->SetColumnCount(2)) return nullptr;
    grid->SelectColumn(-1);
    grid->Items().emplace_back(0, "row", any::CAny());
    grid->SelectColumn(0);
    if (!grid->SetColumnHeader(CMenu2Item(0, "head", any::CAny()), 1)) return nullptr;
    return grid;
  }

  // Plays an input script frame by frame: its events into the input state, then a poll, the draw
  // (so that the menu takes input next frame) and the root's update at the frame's time.
  void Play(const std::string& text, int frames) {
    std::string error;
    std::optional<InputScript> script = InputScript::Parse(text, &error);
    ASSERT_TRUE(script) << error;
    if (!settled_) {  // inputs held at the reset count once they were seen up
      settled_ = true;
      Play("", 1);
    }
    for (int f = 1; f <= frames; ++f) {
      const double t = frame_time_ * f + time_base_;
      script->Feed(
          f, t - time_base_, [](const sorvane::platform::InputEvent& e) { DIApplication::Instance().FeedEvent(e); },
          [](UINT, WPARAM, LPARAM) {});
      DIApplication::Instance().Poll();
      root().Draw();
      root().AdvanceDrawStamp();
      clock_.now = t;
      root().Update(frame_time_);
    }
    time_base_ += frame_time_ * frames;
  }

  // The menu focused and drawn, its vertical bar shown: the thumb's rectangle.
  menu2::SFloatRect FocusedThumb(CMenu2& m) {
    m.Focus();
    Play("", 2);
    m.UpdateAppearances();
    EXPECT_TRUE(m.barShown[0]);
    return m.bars[0]->GetThumbRect(m.barPlace[0]);
  }

  struct Decision {
    bool decide;
    Cell cell;
    bool mouse;
  };
  std::vector<Decision> decisions;
  bool refuse_down = false;
  bool vets = true;  // the owner's input hook vets thumb drags
  Cell refused_cell{-1, -1};
  std::vector<std::pair<float, float>> scrolls;  // raw and snapped y at each scroll hook
  std::vector<bool> refreshes;
  int destroyed = 0;
  ManualClock clock_;
  double frame_time_ = 0.05;
  double time_base_ = 1.0;
  bool settled_ = false;
  std::vector<std::shared_ptr<CMenu2>> menus_;
};

TEST_F(GridMenuTest, StagesLayTheGridOutLazily) {
  CMenu2& m = Menu(10);
  // The standard parts are made frame, cursor, bars, arrows.
  EXPECT_LT(m.frameLook->id, m.cursorLook->id);
  EXPECT_LT(m.cursorLook->id, m.bars[0]->id);
  EXPECT_LT(m.bars[1]->id, m.arrows[0]->id);
  EXPECT_NE(m.flags & menu2::kStage1, 0u);  // nothing computed before the first query
  EXPECT_EQ(m.GetCursor(), (Cell{0, 0}));
  EXPECT_EQ(m.grid[0], 1);
  EXPECT_EQ(m.grid[1], 10);
  EXPECT_FLOAT_EQ(m.view[0], 200);
  EXPECT_FLOAT_EQ(m.view[1], 100);
  EXPECT_FLOAT_EQ(m.content[1], 200);
  EXPECT_TRUE(m.canScrollV);
  EXPECT_FALSE(m.canScrollH);
  EXPECT_FLOAT_EQ(m.cellArea.left, 100);
  EXPECT_FLOAT_EQ(m.cellArea.bottom, 150);
  EXPECT_FLOAT_EQ(m.origin[1], 50);
  EXPECT_EQ(m.flags & (menu2::kStage1 | menu2::kStage2), 0u);

  // Row headers (a caption in the default list) and column headers take their share: three cells
  // of 100 across 300 pixels for two columns, and a header row of one cell height.
  std::shared_ptr<CMenu2> grid = HeaderedGrid(0.0f, 0.0f, 300.0f);
  ASSERT_NE(grid, nullptr);
  EXPECT_FALSE(grid->SetColumnHeader(CMenu2Item(0, "head", any::CAny()), 2));  // refused, not clamped
  grid->RunStages();
  EXPECT_FLOAT_EQ(grid->cell[0], 100);
  EXPECT_FLOAT_EQ(grid->rowHeaderWidth, 100);
  EXPECT_FLOAT_EQ(grid->columnHeaderHeight, 25);
  EXPECT_FLOAT_EQ(grid->view[0], 200);
  EXPECT_FLOAT_EQ(grid->view[1], 75);
  EXPECT_FLOAT_EQ(grid->cellArea.left, 100);
  EXPECT_FLOAT_EQ(grid->cellArea.top, 25);
  EXPECT_EQ(grid->GetItem(Cell{2, 0}), nullptr);
  EXPECT_EQ(grid->GetItem(Cell{-2, 0}), nullptr);
}

// A menu reaching past the screen's edges clips its cells and headers to the client area.
TEST_F(GridMenuTest, TheClipRectanglesOfAMenuPartlyOffTheScreenLieInTheClientArea) {
  ScreenWidth = 1280;
  ScreenHeight = 720;
  std::shared_ptr<CMenu2> grid = HeaderedGrid(-50.0f, 680.0f, 1400.0f);
  ASSERT_NE(grid, nullptr);
  grid->RunStages();
  for (const RECT& r : {grid->clipCells, grid->clipRowHeaders, grid->clipColumnHeaders}) {
    EXPECT_GE(r.left, 0);
    EXPECT_GE(r.top, 0);
    EXPECT_LE(r.right, 1280);
    EXPECT_LE(r.bottom, 720);
  }
  EXPECT_EQ(grid->clipRowHeaders.left, 0);
  EXPECT_EQ(grid->clipCells.right, 1280);
  EXPECT_EQ(grid->clipCells.bottom, 720);
}

TEST_F(GridMenuTest, AnAutomaticMenuSizesItselfFromItsCaptionsAndCentres) {
  ScreenWidth = 1280;
  ScreenHeight = 720;
  auto menu = std::make_shared<CMenu2>(FLT_MIN, FLT_MIN, FLT_MIN, FLT_MIN);
  menus_.push_back(menu);
  menu->Items().emplace_back(0, "a much longer caption", any::CAny());
  menu->Items().emplace_back(0, "short", any::CAny());
  menu->AutoSize();
  ASSERT_GT(menu->size[0], 0);
  ASSERT_GT(menu->size[1], 0);
  EXPECT_FLOAT_EQ(menu->position[0], std::trunc((1280 - menu->size[0]) * 0.5f + 0.5f));
  EXPECT_FLOAT_EQ(menu->position[1], std::trunc((720 - menu->size[1]) * 0.5f + 0.5f));
  EXPECT_FLOAT_EQ(menu->headerConf[0], 0);  // no row headers
  const float first[2] = {menu->size[0], menu->size[1]};
  menu->Items().emplace_back(0, "a caption longer than every other one by far", any::CAny());
  menu->AutoSize();  // each automatic value is replaced once
  EXPECT_FLOAT_EQ(menu->size[0], first[0]);
  EXPECT_FLOAT_EQ(menu->size[1], first[1]);
}

// Two groups on screen draw through the stencil mask pass and then the colour pass; a framed menu
// with a blurred backdrop blurs the screen behind it once a frame, in the colour pass.
TEST_F(GridMenuTest, ABackdropIsBlurredOnceAFrameAlsoWithTwoGroups) {
  for (int i = 0; i < 4; ++i) WritePicture("bmp/frame" + std::to_string(i) + ".png", 32, 32);
  CMenu2& behind = Menu(3);
  CMenu2& front = Menu(3, {}, 100, 60);
  for (CMenu2* m : {&behind, &front})
    std::static_pointer_cast<menu2::CStandardFrameAppearance>(m->frameLook)->backdrop = true;
  struct Case {
    const char* name;
    bool two_groups;
    int blurs;  // copies of the screen a frame
  };
  for (const Case& c : {Case{"one group", false, 2}, Case{"two groups", true, 2}}) {
    if (c.two_groups) root().BringToFront(&front);
    for (int frame = 0; frame < 2; ++frame) {  // the first blur only builds the shared picture
      backend_->stretches = 0;
      root().Draw();
      root().AdvanceDrawStamp();
    }
    EXPECT_EQ(backend_->stretches, c.blurs) << c.name;
  }
}

TEST_F(GridMenuTest, ItemColoursAndTheirDimForm) {
  const CMenu2Item plain(0, "a", any::CAny());
  EXPECT_EQ(plain.colour, 0xFFFFFFFFu);
  EXPECT_EQ(plain.selectedColour, 0xFFFFFFFFu);
  EXPECT_EQ(plain.dimColour, 0xFF7F7F7Fu);
  CMenu2Item tinted(0, "b", 0x80FF4020u, any::CAny());
  EXPECT_EQ(tinted.dimColour, 0x807F2010u);
  const unsigned before = tinted.revision;
  tinted.SetColor(0x80FF4020u);  // unchanged: no new revision
  EXPECT_EQ(tinted.revision, before);
  tinted.SetMarkedColor();
  EXPECT_EQ(tinted.colour, 0xFF40FF80u);
  EXPECT_NE(tinted.revision, before);
  // A copy takes no draw cache and starts at revision 1.
  tinted.drawCache = std::make_unique<menu2::item_text_cache_t>();
  const CMenu2Item copy(tinted);
  EXPECT_EQ(copy.drawCache, nullptr);
  EXPECT_EQ(copy.revision, 1u);
  // A new item made from one moved takes its value and laid-out caption and starts at revision 1;
  // the other keeps its caption, loses value and layout, and counts a new revision.
  tinted.value = any::CAny(std::int64_t{7});
  const menu2::item_text_cache_t* layout = tinted.drawCache.get();
  const unsigned moved_from = tinted.revision;
  const CMenu2Item taken(std::move(tinted));
  EXPECT_EQ(taken.Id(), 7);
  EXPECT_EQ(taken.drawCache.get(), layout);
  EXPECT_EQ(taken.colour, 0xFF40FF80u);
  EXPECT_EQ(taken.revision, 1u);
  EXPECT_EQ(tinted.caption, "b");  // NOLINT(bugprone-use-after-move): what a move leaves is the point
  EXPECT_EQ(tinted.value.kind(), any::CAny().kind());
  EXPECT_EQ(tinted.drawCache, nullptr);
  EXPECT_NE(tinted.revision, moved_from);
}

// A saved current column comes back only while the menu still has it; the default list (-1) is one.
TEST_F(GridMenuTest, AGroupScopeRestoresTheSavedColumnOnlyWhileItExists) {
  struct Case {
    int saved, columns_after, expected;
  } cases[] = {{2, 3, 2}, {-1, 3, -1}, {2, 2, 0}, {1, 1, 0}};
  for (const Case& c : cases) {
    CMenu2 m(FLT_MIN, FLT_MIN, FLT_MIN, FLT_MIN);
    m.SetColumnCount(3);
    m.SelectColumn(c.saved);
    {
      const CMenu2::GroupScope scope(m);
      m.SelectColumn(0);
      m.SetColumnCount(c.columns_after);
    }
    EXPECT_EQ(m.CurrentColumn(), c.expected) << c.saved << " with " << c.columns_after << " columns";
  }
}

TEST_F(GridMenuTest, UnselectableItemsAreSteppedOverWithOneReversal) {
  struct Case {
    const char* name;
    std::vector<int> unselectable;
    int from, to;
    bool moved;
    int lands;
  } const cases[] = {
      {"steps on", {2}, 1, 2, true, 3},
      {"reverses at the end", {2, 3}, 0, 2, true, 1},
      {"whole line unselectable", {0, 1, 2, 3}, 0, 1, false, 0},
      {"upwards", {1}, 3, 1, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMenu2& m = Menu(4, c.unselectable);
    m.cursor = Cell{0, c.from};
    EXPECT_EQ(m.SetCursor(Cell{0, c.to}, false), c.moved);
    EXPECT_EQ(m.cursor.row, c.lands);
    menus_.clear();
  }
  // A request past the grid is clamped; a shorter column leaves an empty cell the cursor may take.
  CMenu2& m = Menu(4);
  m.SetColumnCount(2);
  m.SelectColumn(1);
  m.Items().emplace_back(0, "x", any::CAny());
  EXPECT_TRUE(m.SetCursor(Cell{5, 9}, false));
  EXPECT_EQ(m.cursor, (Cell{1, 3}));
  EXPECT_EQ(m.GetCursorItem(), nullptr);
}

TEST_F(GridMenuTest, AMoveStuckBeforeTrailingHeadingsScrollsThemIntoView) {
  CMenu2& m = Menu(10, {7, 8, 9});
  m.SetCursor(Cell{0, 6}, true);
  EXPECT_FLOAT_EQ(m.scroll[1], 40);
  EXPECT_FALSE(m.MoveDown(1, false, false, true));
  EXPECT_EQ(m.cursor.row, 6);
  EXPECT_FLOAT_EQ(m.scroll[1], 100);  // the bottom
  // Without scrolling when stuck the view stays.
  m.ScrollTo(0, 40);
  EXPECT_FALSE(m.MoveDown(1, false, false, false));
  EXPECT_FLOAT_EQ(m.scroll[1], 40);
}

TEST_F(GridMenuTest, ScrollingIsClampedAndSnapped) {
  CMenu2& m = Menu(10);
  struct Case {
    float ask, raw, snapped;
  } const cases[] = {{500, 100, 100}, {-5, 0, 0}, {29, 29, 20}, {31, 31, 40}, {10, 10, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ask);
    m.ScrollTo(0, c.ask);
    EXPECT_FLOAT_EQ(m.scroll[1], c.raw);
    EXPECT_FLOAT_EQ(m.snapped[1], c.snapped);
  }
  // Horizontal scrolling snaps to pixels; content that fits never scrolls.
  CMenu2& wide = Menu(2, {}, 150, 100);
  wide.SetColumnCount(3);
  wide.ScrollTo(10.6f, 50);
  EXPECT_FLOAT_EQ(wide.snapped[0], 11);
  EXPECT_FLOAT_EQ(wide.scroll[1], 0);
  // One pixel of overflow scrolls by that pixel.
  CMenu2& tight = Menu(1, {}, 200, 100);
  tight.SetCellSize(200, 101);
  tight.ScrollTo(0, 5);
  EXPECT_FLOAT_EQ(tight.scroll[1], 1);

  // EnsureVisible brings a cell below the view in at the bottom; a cell sticking out by a pixel
  // counts as visible.
  m.ScrollTo(0, 0);
  m.EnsureVisible(Cell{0, 7});
  EXPECT_FLOAT_EQ(m.scroll[1], 60);
  m.ScrollTo(0, 59);
  m.EnsureVisible(Cell{0, 7});
  EXPECT_FLOAT_EQ(m.scroll[1], 59);
  // ScrollWithMargin recentres a cell that comes within the margin of the far edge.
  m.ScrollTo(0, 0);
  EXPECT_TRUE(m.ScrollWithMargin(Cell{0, 4}, 0.25f));
  EXPECT_GT(m.scroll[1], 0);
  const menu2::SFloatRect r = m.GetCellRect(Cell{0, 4});
  EXPECT_GE(r.top, m.cellArea.top);
  EXPECT_LE(r.bottom, m.cellArea.bottom);
}

TEST_F(GridMenuTest, HitTestGivesCellsAndScrollParts) {
  CMenu2& m = Menu(10);
  m.ScrollTo(0, 40);
  EXPECT_EQ(m.HitTest(POINT{150, 55}), (Cell{0, 2}));  // the first visible row is row 2
  EXPECT_EQ(m.HitTest(POINT{150, 149}), (Cell{0, 6}));
  EXPECT_EQ(m.HitTest(POINT{150, 150}).column, menu2::kHitNothing);  // bottom edge exclusive
  EXPECT_EQ(m.HitTest(POINT{5, 5}, true).column, menu2::kHitOutside);
  // The scroll bar's parts.
  m.UpdateAppearances();
  ASSERT_TRUE(m.barShown[0]);
  auto centre = [](const menu2::SFloatRect& r) {
    return POINT{static_cast<LONG>((r.left + r.right) / 2), static_cast<LONG>((r.top + r.bottom) / 2)};
  };
  EXPECT_EQ(m.HitTest(centre(m.bars[0]->GetThumbRect(m.barPlace[0]))), (Cell{menu2::kHitThumb, 0}));
  EXPECT_EQ(m.HitTest(centre(m.bars[0]->GetAfterThumbRect(m.barPlace[0]))), (Cell{menu2::kHitAfterThumb, 0}));
  EXPECT_EQ(m.HitTest(centre(m.bars[0]->GetBeforeThumbRect(m.barPlace[0]))), (Cell{menu2::kHitBeforeThumb, 0}));
}

// The vertical bar stands at the right edge shifted by the frame data's offset; on the left it is
// that place mirrored about the menu's middle, so the offset points outwards there too.
TEST_F(GridMenuTest, AScrollBarOnTheLeftMirrorsItsOffset) {
  std::vector<std::uint8_t> words(menu2::kMainFrameBytes, 0);
  words[6 * 4] = 5;  // [6]: the bar's x offset
  words[7 * 4] = 3;  // [7]: its y offset
  WriteFile("data/mainFrame.dat", words);
  menu2::ForgetMainFrameData();
  CMenu2& m = Menu(10);
  m.UpdateAppearances();
  ASSERT_TRUE(m.bars[0]);
  EXPECT_FLOAT_EQ(m.barPlace[0].x, 100 + 200 + 5);
  EXPECT_FLOAT_EQ(m.barPlace[0].y, 50 + 3);
  m.barOnLeft = true;
  m.flags |= menu2::kDirtyAppearances;
  m.UpdateAppearances();
  EXPECT_FLOAT_EQ(m.barPlace[0].x, 100 - 5);
  EXPECT_FLOAT_EQ(m.barPlace[0].y, 50 + 3);
  menu2::ForgetMainFrameData();
}

TEST_F(GridMenuTest, DownWrapsOnlyOnAFreshPress) {
  CMenu2& m = Menu(10);
  m.wrapVertical = true;
  m.Focus();
  m.SetCursor(Cell{0, 8}, true);
  // Held Down: one step to the last row, then repeats stop there.
  Play("1 key down 0xD0\n40 key up 0xD0\n", 45);
  EXPECT_EQ(m.cursor.row, 9);
  // A fresh press wraps to the top and brings the view back to it.
  Play("1 key press 0xD0\n", 5);
  EXPECT_EQ(m.cursor.row, 0);
  EXPECT_FLOAT_EQ(m.scroll[1], 0);
}

TEST_F(GridMenuTest, TheWheelWrapsOnlyAfterAPause) {
  CMenu2& m = Menu(5);
  m.wrapVertical = true;
  m.Focus();
  m.SetCursor(Cell{0, 3}, true);
  // Frames are 0.05 s apart: wheel steps 4 frames (0.2 s) apart stop at the last row.
  Play("1 wheel -1\n5 wheel -1\n9 wheel -1\n", 10);
  EXPECT_EQ(m.cursor.row, 4);
  // After a pause of more than 0.3 s the next step wraps.
  Play("8 wheel -1\n", 10);
  EXPECT_EQ(m.cursor.row, 0);
  // After a wheel-up step the next wheel-down at the end wraps at once.
  m.SetCursor(Cell{0, 3}, true);
  Play("1 wheel -1\n3 wheel 1\n5 key press 0xD0\n7 wheel -1\n", 10);
  EXPECT_EQ(m.cursor.row, 0);
}

TEST_F(GridMenuTest, LeftAndRightPageASingleColumn) {
  CMenu2& m = Menu(12);
  m.Focus();
  Play("1 key press 0xCD\n", 4);  // Right: a page of five rows down
  EXPECT_EQ(m.cursor.row, 5);
  Play("1 key press 0xCB\n", 4);  // Left: back up
  EXPECT_EQ(m.cursor.row, 0);
  // With two columns they move between columns.
  m.SetColumnCount(2);
  m.SelectColumn(1);
  m.Items().emplace_back(0, "b", any::CAny());
  Play("1 key press 0xCD\n", 4);
  EXPECT_EQ(m.cursor, (Cell{1, 0}));
}

TEST_F(GridMenuTest, ThumbDragScrollsAndSnapsBackWhenThePointerStrays) {
  CMenu2& m = Menu(20);
  const menu2::SFloatRect thumb = FocusedThumb(m);
  const int x = static_cast<int>((thumb.left + thumb.right) / 2), y = static_cast<int>(thumb.top) + 2;
  const std::string press = "1 mouse move " + std::to_string(x) + " " + std::to_string(y) + "\n2 mouse down left\n";
  Play(press + "4 mouse move " + std::to_string(x) + " " + std::to_string(y + 40) + "\n", 6);
  EXPECT_GT(m.scroll[1], 0);
  EXPECT_GT(m.cursor.row, 0);
  // More than 96 pixels beside the bar the list returns to where it was at the press.
  Play("1 mouse move " + std::to_string(x - 120) + " " + std::to_string(y + 40) + "\n", 3);
  EXPECT_FLOAT_EQ(m.scroll[1], 0);
  EXPECT_EQ(m.cursor.row, 0);
  Play("1 mouse up left\n", 3);
  // An owner that refuses the first row down holds the list where it was.
  refuse_down = true;
  Play(press + "4 mouse move " + std::to_string(x) + " " + std::to_string(y + 40) + "\n", 6);
  EXPECT_FLOAT_EQ(m.scroll[1], 0);
  EXPECT_EQ(m.cursor.row, 0);
  Play("1 mouse up left\n", 3);
}

// A drag of three quarters of a row: an owner that vets drags grants no row yet, so the list stays;
// a menu whose owner vets nothing follows at once. The snap-back returns to the snapped offset the
// list showed at the press.
TEST_F(GridMenuTest, AVettedThumbDragActsFromAWholeRowAndReturnsToTheShownOffset) {
  CMenu2& m = Menu(20);
  const menu2::SFloatRect thumb = FocusedThumb(m);
  const menu2::SFloatRect track = m.bars[0]->GetTrackRect(m.barPlace[0]);
  const float track_len = (track.bottom - track.top) - (thumb.bottom - thumb.top);
  ASSERT_GT(track_len, 0);
  // 20 rows of 20 in a view of 100: the track stands for 300 pixels of list.
  const int along = static_cast<int>(std::ceil(15.0f * track_len / 300.0f));
  const int x = static_cast<int>((thumb.left + thumb.right) / 2), y = static_cast<int>(thumb.top) + 2;
  const std::string drag = "1 mouse move " + std::to_string(x) + " " + std::to_string(y) + "\n2 mouse down left\n" +
                           "4 mouse move " + std::to_string(x) + " " + std::to_string(y + along) + "\n";
  Play(drag, 6);
  EXPECT_FLOAT_EQ(m.scroll[1], 0);
  EXPECT_EQ(m.cursor.row, 0);
  Play("1 mouse up left\n", 3);
  vets = false;
  Play(drag, 6);
  EXPECT_GT(m.scroll[1], 10);
  EXPECT_EQ(m.cursor.row, 1);
  Play("1 mouse up left\n", 3);

  // Shown at 20 with the raw offset at 29: a drag that strays returns the list to 20.
  m.ScrollTo(0, 29);
  ASSERT_FLOAT_EQ(m.snapped[1], 20);
  Play("", 1);
  m.UpdateAppearances();
  const menu2::SFloatRect moved = m.bars[0]->GetThumbRect(m.barPlace[0]);
  const int ty = static_cast<int>(moved.top) + 2;
  Play("1 mouse move " + std::to_string(x) + " " + std::to_string(ty) + "\n2 mouse down left\n4 mouse move " +
           std::to_string(x) + " " + std::to_string(ty + 40) + "\n6 mouse move " + std::to_string(x - 120) + " " +
           std::to_string(ty + 40) + "\n",
       8);
  EXPECT_FLOAT_EQ(m.scroll[1], 20);
  Play("1 mouse up left\n", 3);
}

TEST_F(GridMenuTest, TheOwnersHooksHearScrollsRefreshesTheEndAndFilterCells) {
  {
    CMenu2& m = Menu(10);
    m.ScrollTo(0, 29);
    ASSERT_FALSE(scrolls.empty());
    EXPECT_EQ(scrolls.back(), (std::pair<float, float>{29, 20}));
    const std::size_t heard = scrolls.size();
    m.ScrollTo(0, 31);  // the snapped offset changes too
    EXPECT_EQ(scrolls.size(), heard + 1);
    m.ScrollTo(0, 0);
    EXPECT_EQ(m.HitTest(POINT{150, 75}), (Cell{0, 1}));
    refused_cell = Cell{0, 1};
    EXPECT_EQ(m.HitTest(POINT{150, 75}).column, menu2::kHitNothing);
    EXPECT_EQ(m.HitTest(POINT{150, 95}), (Cell{0, 2}));
    refreshes.clear();
    m.Refresh(false);
    EXPECT_EQ(refreshes, std::vector<bool>{false});
  }
  menus_.clear();
  EXPECT_EQ(destroyed, 1);
}

// A bar whose thumb fills its track: nothing to drag over.
class FullThumbBar : public menu2::CScrollBarAppearance {
 public:
  FullThumbBar() : CScrollBarAppearance(100, 0) {}
  void Update() override {}
  void Draw(const menu2::SDrawParam&) override {}
  menu2::SFloatRect Rect(const menu2::SDrawParam& p) const { return {p.x - 8, p.y, p.x + 8, p.y + 100}; }
  menu2::SFloatRect GetThumbRect(const menu2::SDrawParam& p) const override { return Rect(p); }
  menu2::SFloatRect GetTrackRect(const menu2::SDrawParam& p) const override { return Rect(p); }
  menu2::SFloatRect GetBeforeThumbRect(const menu2::SDrawParam&) const override { return {0, 0, 0, 0}; }
  menu2::SFloatRect GetAfterThumbRect(const menu2::SDrawParam&) const override { return {0, 0, 0, 0}; }
};

TEST_F(GridMenuTest, AThumbAsLongAsItsTrackDragsNothing) {
  CMenu2& m = Menu(20);
  m.bars[0] = std::make_shared<FullThumbBar>();
  m.Focus();
  Play("", 2);
  m.UpdateAppearances();
  const int x = static_cast<int>(m.barPlace[0].x), y = static_cast<int>(m.barPlace[0].y) + 10;
  Play("1 mouse move " + std::to_string(x) + " " + std::to_string(y) + "\n2 mouse down left\n4 mouse move " +
           std::to_string(x) + " " + std::to_string(y + 50) + "\n6 mouse up left\n",
       8);
  EXPECT_FLOAT_EQ(m.scroll[1], 0);
  EXPECT_EQ(m.cursor.row, 0);
}

// While the game's window is inactive the menus see no pointer: moving it over a row moves no cursor.
TEST_F(GridMenuTest, AnInactiveWindowsPointerMovesNoCursor) {
  CMenu2& m = Menu(4);
  m.Focus();
  NoteWindowActivation(false);
  Play("1 mouse move 150 95\n", 3);  // row 2
  EXPECT_EQ(m.cursor.row, 0);
  ResetWindowActivity();
  Play("1 mouse move 150 96\n", 3);
  EXPECT_EQ(m.cursor.row, 2);
}

TEST_F(GridMenuTest, AClickIsAPressAndAReleaseOnTheSameCell) {
  CMenu2& m = Menu(4);
  m.Focus();
  Play("1 mouse move 150 75\n3 mouse down left\n4 mouse up left\n", 6);  // row 1
  ASSERT_EQ(decisions.size(), 1u);
  EXPECT_TRUE(decisions[0].decide);
  EXPECT_EQ(decisions[0].cell, (Cell{0, 1}));
  EXPECT_TRUE(decisions[0].mouse);
  // Pressed on row 1 and dragged to row 3: the cursor stays at row 1; the release there is no click.
  Play("1 mouse down left\n2 mouse move 150 115\n", 3);
  EXPECT_EQ(m.cursor.row, 1);
  Play("1 mouse up left\n", 2);
  EXPECT_EQ(decisions.size(), 1u);
  // Dragged off and back onto the pressed cell, the release is a click.
  Play("1 mouse move 150 75\n3 mouse down left\n4 mouse move 150 115\n5 mouse move 150 75\n6 mouse up left\n", 8);
  ASSERT_EQ(decisions.size(), 2u);
  EXPECT_EQ(decisions[1].cell, (Cell{0, 1}));
  // With cancel anywhere (the default) a right click outside every cell cancels with no cell.
  Play("1 mouse move 10 10\n2 mouse press right\n", 4);
  ASSERT_EQ(decisions.size(), 3u);
  EXPECT_FALSE(decisions[2].decide);
  EXPECT_EQ(decisions[2].cell, (Cell{-9, -9}));
}

// A press held on the scroll bar's track pages again with each auto-repeat, and the repeats pass the
// same highest-repeating-input gate as keys: an owner that lowers it below page down gets one page.
TEST_F(GridMenuTest, AHeldTrackRepeatsOnlyUpToTheHighestRepeatingInput) {
  struct Case {
    int highest;
    bool pages_again;
  };
  for (const Case c : {Case{18, true}, Case{9, false}}) {
    SCOPED_TRACE(c.highest);
    menus_.clear();
    CMenu2& m = Menu(200);
    m.highestRepeat = c.highest;
    m.Focus();
    Play("", 2);
    m.UpdateAppearances();
    ASSERT_TRUE(m.barShown[0]);
    const menu2::SFloatRect track = m.bars[0]->GetAfterThumbRect(m.barPlace[0]);
    const int x = static_cast<int>((track.left + track.right) / 2), y = static_cast<int>(track.bottom) - 2;
    Play("1 mouse move " + std::to_string(x) + " " + std::to_string(y) + "\n2 mouse down left\n", 20);
    if (c.pages_again)
      EXPECT_GT(m.cursor.row, 5);
    else
      EXPECT_EQ(m.cursor.row, 5);  // the press's one page of five rows
    Play("1 mouse up left\n", 3);
  }
}

}  // namespace
