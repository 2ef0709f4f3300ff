// Script menus: row heights from measured items, the layout kept on the screen, activation
// events, cursor moves with scrolling and wrap, and the frame's update (the key-release wait, clicks
// on and off the current row, the thumb drag of a frame without a track), and the drawing's condensed
// item fonts and thumb pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "adv/menus/script_menu.h"
#include "adv/menus/script_menu_frame.h"
#include "app/settings/main_settings.h"
#include "app/shell/pointer_glide.h"
#include "app/shell/screen_geometry.h"
#include "app/shell/window_activity.h"
#include "device/d3d/d3d_application.h"
#include "device/input/di_application.h"
#include "device/texture/d3d_texture.h"
#include "platform/d3d9/null_backend.h"

namespace {

// Ten pixels a byte across, twenty a line down.
class FixedMenuFont final : public MenuTextFont {
 public:
  SIZE Measure(const std::string& text) const override {
    LONG widest = 0, line = 0, lines = 1;
    for (char c : text) {
      if (c == '\n') {
        ++lines;
        line = 0;
        continue;
      }
      widest = std::max(widest, line += 10);
    }
    return SIZE{widest, 20 * lines};
  }
  void Draw(int, int, const std::string&, D3DCOLOR) override {}
};

struct Seen {
  CMenu* menu;
  int event;
  int param;
};

class ScriptMenusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMenuFontMaker([](const LOGFONTA&) { return std::make_shared<FixedMenuFont>(); });
    ScreenWidth = 1280;
    ScreenHeight = 720;
    ScriptMenus().metricsRead = true;
    ScriptMenus().metrics = MenuFrameMetrics{};
    ClearInput();
  }
  void TearDown() override {
    script_menus::DestroyAll();
    ScriptMenus().keyReleaseWait = false;
    ScriptMenus().pressTarget = 0;
    SetMenuFontMaker(nullptr);
    ClearInput();
  }
  static void ClearInput() {
    DIApplication& in = DIApplication::Instance();
    std::fill(std::begin(in.keyState), std::end(in.keyState), 0);
    std::fill(std::begin(in.prevKeyState), std::end(in.prevKeyState), 0);
    std::fill(std::begin(in.mouseButton), std::end(in.mouseButton), 0);
    std::fill(std::begin(in.prevMouseButton), std::end(in.prevMouseButton), 0);
    in.wheelMove = 0;
    in.pointer = POINT{0, 0};
  }
  static int Record(CMenu* menu, int event, int param, void* user) {
    auto* self = static_cast<ScriptMenusTest*>(user);
    self->seen.push_back({menu, event, param});
    return self->answer_event == event ? 1 : 0;
  }
  CMenu* Make(int rows, std::uint32_t flags = kMenuNoKeyWait, int row_height = 30) {
    CMenu* m = CMenu::Init(new CMenu, CMenu::kAuto, row_height, Record, this, flags);
    for (int i = 0; i < rows; ++i) {
      const std::string text = "item " + std::to_string(i);
      MenuItemDesc item;
      item.text = text.c_str();
      item.value = i;
      m->AddItem(item);
    }
    return m;
  }
  std::vector<int> Events(CMenu* m) const {
    std::vector<int> out;
    for (const Seen& s : seen)
      if (s.menu == m) out.push_back(s.event);
    return out;
  }
  // One frame: the input of the frame (keys down, buttons) after the previous one.
  void Frame() {
    UpdateScriptMenus(1.0 / 30);
    DIApplication& in = DIApplication::Instance();
    std::copy(std::begin(in.keyState), std::end(in.keyState), std::begin(in.prevKeyState));
    std::copy(std::begin(in.mouseButton), std::end(in.mouseButton), std::begin(in.prevMouseButton));
  }

  std::vector<Seen> seen;
  int answer_event = -1;
};

TEST_F(ScriptMenusTest, AnItemOfThousandsOfLinesIsHeldToTheTallestMenu) {
  CMenu* m = Make(1);
  std::string text = "line";
  for (int i = 0; i < 20000; ++i) text += "\nline";
  MenuItemDesc tall;
  tall.text = text.c_str();
  m->AddItem(tall);
  m->AddItem(tall);
  EXPECT_EQ(m->rowHeight, kMaxMenuExtent);
  EXPECT_EQ(m->mostLines, 20001);
  EXPECT_EQ(m->totalHeight, kMaxMenuExtent);
}

TEST_F(ScriptMenusTest, ATwoLineItemSetsTheRowHeightOfEveryRow) {
  CMenu* m = Make(1);
  EXPECT_EQ(m->rowHeight, 30);  // a one-line item keeps the row height of Init
  MenuItemDesc two;
  two.text = "first\nsecond";
  m->AddItem(two);
  EXPECT_EQ(m->rowHeight, 112);  // (2 + 0.8) × 40
  EXPECT_EQ(m->mostLines, 2);
  EXPECT_EQ(m->items[1].extent.right, 60);
  EXPECT_EQ(m->items[1].extent.bottom, 112);
  EXPECT_EQ(m->totalHeight, 30 + 112);
  EXPECT_EQ(m->widest, 60);
  EXPECT_THROW(m->GetItem(2), std::out_of_range);
  EXPECT_EQ(&m->GetItem(-1), &m->items[0]);
}

TEST_F(ScriptMenusTest, TheLayoutKeepsTheFrameOnTheScreen) {
  CMenu* m = Make(2);
  auto image = std::shared_ptr<D3DTexture>(new D3DTexture, [](D3DTexture* t) { t->Release(); });
  image->image_width = 32;
  image->image_height = 24;
  m->frames[1] = image;
  m->frames[2] = image;
  m->Layout();
  EXPECT_EQ(m->edgeWidth, 16);  // half of image 1 without metrics
  EXPECT_EQ(m->edgeHeight, 12);
  // Centred by default.
  EXPECT_EQ(m->itemArea.left, (1280 - m->widest) / 2);
  EXPECT_EQ(m->itemArea.top, (720 - 60) / 2);
  // Asked to stand below the screen's bottom, it moves up until its bottom frame fits; past the
  // left edge it moves right.
  m->reqY = 700;
  m->reqX = -50;
  m->Layout();
  EXPECT_EQ(m->itemArea.top, 720 - 60 - 12);
  EXPECT_EQ(m->outer.bottom, 720);
  EXPECT_EQ(m->itemArea.left, 16);
  EXPECT_EQ(m->outer.left, 0);
  // Metrics take over the edge width while image 1 exists.
  ScriptMenus().metrics.edgeWidth = 5;
  m->Layout();
  EXPECT_EQ(m->edgeWidth, 5);
}

TEST_F(ScriptMenusTest, ActivationTellsBothMenus) {
  CMenu* a = Make(2);
  CMenu* b = Make(2);
  seen.clear();
  a->Activate();
  EXPECT_EQ(Events(a), (std::vector<int>{kMenuActivated, kMenuCurrentChanged}));
  seen.clear();
  b->Activate();
  EXPECT_EQ(Events(a), (std::vector<int>{kMenuOtherActivated, kMenuCurrentChanged}));
  EXPECT_EQ(seen[1].param, -1);
  EXPECT_EQ(Events(b), (std::vector<int>{kMenuActivated, kMenuCurrentChanged}));
  // A handled event 22 keeps the new menu's event 14 back; a handled 21 the old one's.
  seen.clear();
  answer_event = kMenuOtherActivated;
  a->Activate();
  EXPECT_EQ(Events(b), (std::vector<int>{kMenuOtherActivated}));
  answer_event = -1;
  // Deleting the active menu activates the first remaining menu with items and none of 0x8006.
  CMenu* message = Make(1, kMenuMessage | kMenuNoKeyWait);
  (void)message;
  seen.clear();
  delete a;
  EXPECT_EQ(ScriptMenus().active, b);
  EXPECT_FALSE(script_menus::AreAllClosed());
  // A refused set-up deletes the menu.
  answer_event = kMenuSetup;
  const std::size_t listed = ScriptMenus().list.size();
  EXPECT_EQ(CMenu::Init(new CMenu, 0, 30, Record, this, 0), nullptr);
  EXPECT_EQ(ScriptMenus().list.size(), listed);
}

TEST_F(ScriptMenusTest, CursorMovesScrollAndWrap) {
  CMenu* m = Make(4);
  m->reqHeight = 60;
  m->Layout();
  m->MoveCursor(3);
  EXPECT_EQ(m->current, 3);
  EXPECT_EQ(m->scroll, 60);
  m->MoveCursor(-3);
  EXPECT_EQ(m->scroll, 0);
  // Without a requested height the menu holds every row and never scrolls.
  CMenu* whole = Make(4);
  whole->MoveCursor(3);
  EXPECT_EQ(whole->itemArea.bottom - whole->itemArea.top, 120);
  EXPECT_EQ(whole->scroll, 0);
  // Wrap: +1 from the last goes to the first; +2 onto an unselectable last item steps back.
  CMenu* wrap = Make(4, kMenuNoKeyWait | kMenuWrap);
  wrap->current = 3;
  wrap->MoveCursor(1);
  EXPECT_EQ(wrap->current, 0);
  wrap->items[3].flags = kItemUnselectable;
  wrap->current = 1;
  wrap->MoveCursor(2);
  EXPECT_EQ(wrap->current, 2);
  // A message window takes no cursor moves.
  CMenu* message = Make(3, kMenuMessage | kMenuNoKeyWait);
  EXPECT_EQ(message->MoveCursor(1), 0);
  EXPECT_EQ(message->current, 0);
}

TEST_F(ScriptMenusTest, AKeyHeldAtSetUpWaitsForTheRelease) {
  DIApplication& in = DIApplication::Instance();
  in.keyState[0xD0] = 0x80;  // Down held while the menu is made
  CMenu* m = Make(3, 0);
  m->Activate();
  Frame();
  Frame();
  EXPECT_EQ(m->current, 0);
  in.keyState[0xD0] = 0;
  Frame();
  in.keyState[0xD0] = 0x80;
  Frame();
  EXPECT_EQ(m->current, 1);
  // Enter decides once however long it is held.
  in.keyState[0xD0] = 0;
  seen.clear();
  in.keyState[0x1C] = 0x80;
  Frame();
  Frame();
  Frame();
  const std::vector<int> events = Events(m);
  EXPECT_EQ(std::count(events.begin(), events.end(), kMenuDecide), 1);
}

TEST_F(ScriptMenusTest, ClicksDecideTheCurrentRowOrTellTheMessageWindow) {
  DIApplication& in = DIApplication::Instance();
  CMenu* m = Make(3);
  m->Activate();
  // The pointer over row 2 makes it current; a click there decides it.
  in.pointer = POINT{m->itemArea.left + 5, m->itemArea.top + 2 * 30 + 5};
  Frame();
  EXPECT_EQ(m->current, 2);
  seen.clear();
  in.mouseButton[0] = 0x80;
  Frame();
  ASSERT_FALSE(seen.empty());
  const auto decide = std::find_if(seen.begin(), seen.end(), [](const Seen& s) { return s.event == kMenuDecide; });
  ASSERT_NE(decide, seen.end());
  EXPECT_EQ(decide->param, 2);
  in.mouseButton[0] = 0;
  Frame();
  // A click in a message window off a decidable row sends event 1 with -1.
  CMenu* box = Make(1, kMenuMessage | kMenuNoKeyWait);
  box->items[0].flags = kItemUndecidable;
  box->Activate();
  seen.clear();
  in.pointer = POINT{5, 5};
  Frame();
  in.mouseButton[0] = 0x80;
  Frame();
  ASSERT_FALSE(Events(box).empty());
  EXPECT_NE(std::find_if(seen.begin(), seen.end(),
                         [box](const Seen& s) { return s.menu == box && s.event == kMenuDecide && s.param == -1; }),
            seen.end());
}

// While the game's window is inactive the menu sees no pointer: a click over the current row decides
// nothing.
TEST_F(ScriptMenusTest, AnInactiveWindowsPointerLiesOnNoRow) {
  DIApplication& in = DIApplication::Instance();
  CMenu* m = Make(3);
  m->Activate();
  NoteWindowActivation(false);
  in.pointer = POINT{m->itemArea.left + 5, m->itemArea.top + 5};  // over the current row
  Frame();
  in.mouseButton[0] = 0x80;
  Frame();
  NoteWindowActivation(true);
  in.mouseButton[0] = 0;
  Frame();
  EXPECT_EQ(m->current, 0);
  EXPECT_EQ(std::count_if(seen.begin(), seen.end(), [](const Seen& s) { return s.event == kMenuDecide; }), 0);
}

// The glide that brings the pointer to the cursor's row passes over other rows on its way; those
// moves are the program's, so the cursor stays (a decide then takes the row the cursor is on), while
// the player's own move over a row still makes it current.
TEST_F(ScriptMenusTest, ThePointerGlidingToTheCursorRowMovesNoCursor) {
  DIApplication& in = DIApplication::Instance();
  CMenu* m = Make(4);
  m->Activate();
  const int x = m->itemArea.left + 5;
  in.pointer = POINT{x, m->itemArea.bottom + 40};  // below the last row
  Frame();
  ASSERT_EQ(m->current, 0);
  struct glide_io_t final : pointer_glide_io_t {
    bool pointer(double* px, double* py) override {
      *px = DIApplication::Instance().pointer.x;
      *py = DIApplication::Instance().pointer.y;
      return true;
    }
    void warp(int px, int py) override { DIApplication::Instance().pointer = POINT{px, py}; }
    bool auto_move() override { return true; }
    int speed() override { return 4; }
  } io;
  PointerGlideTarget = {static_cast<double>(x), static_cast<double>(m->itemArea.top + 15), -1.0};
  std::vector<int> rows_crossed;
  for (int step = 0; step < 60 && PointerGlideTarget.x >= 0; ++step) {
    UpdatePointerGlide(1.0 / 60, io);
    rows_crossed.push_back((in.pointer.y - m->itemArea.top) / 30);
    Frame();
    EXPECT_EQ(m->current, 0) << "step " << step << " at " << in.pointer.y;
  }
  EXPECT_NE(std::find(rows_crossed.begin(), rows_crossed.end(), 2), rows_crossed.end());  // it did cross
  EXPECT_LT(PointerGlideTarget.x, 0);                                                     // and arrived
  // The player moves the pointer over row 2.
  in.pointer = POINT{x, m->itemArea.top + 2 * 30 + 5};
  Frame();
  EXPECT_EQ(m->current, 2);
}

TEST_F(ScriptMenusTest, AThumbAsTallAsTheFrameDragsNothing) {
  DIApplication& in = DIApplication::Instance();
  CMenu* m = Make(8);
  m->reqHeight = 60;
  m->Layout();
  m->Activate();
  // The thumb rectangle covers the whole frame: no track to drag over.
  m->thumb = m->outer;
  in.pointer = POINT{m->thumb.left + 1, m->thumb.top + 1};
  Frame();
  in.mouseButton[0] = 0x80;
  Frame();
  in.pointer.y += 40;
  Frame();
  EXPECT_EQ(m->scroll, 0);
  in.mouseButton[0] = 0;
  Frame();
}

TEST_F(ScriptMenusTest, ControlsNoLongerDrawnAreNoPointerTargets) {
  CMenu* m = Make(1);
  m->upArrow = m->downArrow = m->thumb = RECT{10, 10, 40, 40};
  ASSERT_TRUE(m->Draw());
  EXPECT_EQ(m->thumb.right - m->thumb.left, 0);
  EXPECT_EQ(m->upArrow.right - m->upArrow.left, 0);
  EXPECT_EQ(m->downArrow.right - m->downArrow.left, 0);
}

// Shrink to fit: an item wider than its area gets a condensed font whose height is fitted to the
// row, taller here as the text is lower than the row.
TEST_F(ScriptMenusTest, ACondensedItemFontFitsItsHeightToTheRow) {
  std::vector<LONG> heights;
  SetMenuFontMaker([&heights](const LOGFONTA& desc) {
    heights.push_back(desc.lfHeight);
    return std::make_shared<FixedMenuFont>();
  });
  CMenu* m = CMenu::Init(new CMenu, CMenu::kAuto, 30, Record, this, kMenuNoKeyWait);
  m->reqWidth = 20;
  MenuItemDesc item;
  item.text = "item";  // 40 wide, 20 high
  m->AddItem(item);
  m->shrinkToFit = 1;
  m->fontDesc.lfHeight = -20;  // a character height of 20
  ASSERT_TRUE(m->Draw());
  ASSERT_FALSE(heights.empty());
  EXPECT_EQ(heights.back(), -30);
}

// A condensed font is made for a text taller than its row as well as for one wider than its area,
// and none for a text that fits; width and height are both fitted.
TEST_F(ScriptMenusTest, ATextTallerThanItsRowIsCondensedToo) {
  struct Case {
    int width, row;
    bool condensed;
    LONG height, char_width;
  };
  // "item" measures 40 × 20; the menu font has a character height of 20 (width 0: half of it).
  std::vector<LOGFONTA> made;
  SetMenuFontMaker([&made](const LOGFONTA& desc) {
    made.push_back(desc);
    return std::make_shared<FixedMenuFont>();
  });
  for (const Case c : {Case{200, 10, true, -10, 50}, Case{200, 30, false, 0, 0}, Case{20, 30, true, -30, 5}}) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.row);
    CMenu* m = CMenu::Init(new CMenu, CMenu::kAuto, c.row, Record, this, kMenuNoKeyWait);
    MenuItemDesc item;
    item.text = "item";
    m->AddItem(item);
    m->reqWidth = c.width;
    m->Layout();
    m->shrinkToFit = 1;
    m->fontDesc.lfHeight = -20;
    const std::size_t before = made.size();
    ASSERT_TRUE(m->Draw());
    ASSERT_EQ(made.size(), before + (c.condensed ? 1u : 0u));
    if (c.condensed) {
      EXPECT_EQ(made.back().lfHeight, c.height);
      EXPECT_EQ(made.back().lfWidth, c.char_width);
    }
    delete m;
  }
}

// The help waits as long as the setting says, as the toolkit's tips do: 0 shows it at once.
TEST_F(ScriptMenusTest, TheHelpDelayIsTheBalloonTimeSetting) {
  auto& settings = sorvane::settings::MainSettingValues();
  const DWORD kept = settings.Get("BalloonTime");
  const struct { int setting, delay; } cases[] = {{500, 500}, {250, 250}, {0, 0}, {-40, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    settings.Set("BalloonTime", static_cast<DWORD>(c.setting));
    DismissMenuBalloon();
    EXPECT_EQ(ScriptMenus().hoverDelay, c.delay);
  }
  settings.Set("BalloonTime", kept);
  DismissMenuBalloon();
}

TEST_F(ScriptMenusTest, NumberedFrameNames) {
  EXPECT_EQ(NumberedFrameName("bmp/frame.png", 3), "bmp/frame3.png");
  EXPECT_EQ(NumberedFrameName("bmp.d/frame", 0), "bmp.d/frame0");
  const std::uint8_t wrong[10] = {};
  EXPECT_EQ(ParseMenuFrameMetrics(wrong, sizeof wrong).edgeWidth, 0);
  std::uint8_t words[64] = {};
  words[0] = 7;
  words[24] = 3;
  const MenuFrameMetrics m = ParseMenuFrameMetrics(words, sizeof words);
  EXPECT_EQ(m.edgeWidth, 7);
  EXPECT_EQ(m.thumb[0], 3);
}

// The texture rows each draw takes: v at its top and bottom edge, in texels of a `height` tall picture.
class TexelRowsBackend final : public d3d9::NullBackend {
 public:
  HRESULT Draw(d3d9::DeviceState& state, const d3d9::DrawCall& call) override {
    if (state.fvf == 0x144 && call.vertex_count == 4) {
      float v[2];
      std::memcpy(&v[0], call.vertices + 24, 4);
      std::memcpy(&v[1], call.vertices + 3 * static_cast<std::size_t>(call.stride) + 24, 4);
      rows.emplace_back(v[0] * height, v[1] * height);
    }
    return NullBackend::Draw(state, call);
  }
  std::vector<std::pair<float, float>> rows;
  float height = 1.0f;
};

// The thumb is cut from the upper left quarter of the controls picture: its top cap the upper half
// of that quarter, its bottom cap the next h4 ÷ 2 rows, also when the quarter's height is odd.
TEST_F(ScriptMenusTest, TheThumbsCapsTakeHalfAQuarterEach) {
  D3DApplication app;
  D3DPRESENT_PARAMETERS pp{};
  pp.BackBufferWidth = 1280;
  pp.BackBufferHeight = 720;
  pp.BackBufferFormat = D3DFMT_X8R8G8B8;
  auto backend = std::make_unique<TexelRowsBackend>();
  TexelRowsBackend* seen_rows = backend.get();
  ASSERT_EQ(app.CreateDevice(std::move(backend), pp), D3D_OK);
  D3DTexture* picture = nullptr;
  ASSERT_EQ(CreateEmptyTexture(&picture, 32, 30, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED), D3D_OK);
  seen_rows->height = 30.0f;  // quarters of 16 × 15
  {
    CMenu* m = Make(8);
    m->frames[4] = texture_ref(picture, [](D3DTexture* t) { t->Release(); });
    m->reqHeight = 60;
    m->Layout();
    ASSERT_TRUE(m->Draw());
    ASSERT_GE(seen_rows->rows.size(), 3u);  // body, top cap, bottom cap
    EXPECT_FLOAT_EQ(seen_rows->rows[0].first, 1.0f);
    EXPECT_FLOAT_EQ(seen_rows->rows[0].second, 14.0f);
    EXPECT_FLOAT_EQ(seen_rows->rows[1].first, 0.0f);
    EXPECT_FLOAT_EQ(seen_rows->rows[1].second, 7.0f);
    EXPECT_FLOAT_EQ(seen_rows->rows[2].first, 7.0f);
    EXPECT_FLOAT_EQ(seen_rows->rows[2].second, 14.0f);
    script_menus::DestroyAll();
  }
  app.ReleaseDevice();
}

}  // namespace
