// The message window's frame and button bar: the eight buttons' enable rules, their pattern names,
// the dock side, hover zone and slide, moving left and right along the bar with wrap-around, the
// layout the frame's cell points give, and a command running only on a press and release over one
// button.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "adv/engine/script_process.h"
#include "adv/frame/bar_keys.h"
#include "adv/frame/button_bar.h"
#include "adv/frame/message_frame.h"
#include "adv/message/message_sizes.h"
#include "adv/page/sprite_handle.h"
#include "adv/process/null_scenario_services.h"
#include "adv/process/page_play_start.h"
#include "adv/system/system_commands.h"
#include "app/files/file_roots.h"
#include "app/files/path_table.h"
#include "app/shell/text_input.h"
#include "device/input/cursor_controller.h"
#include "device/input/di_application.h"
#include "input_test_support.h"
#include "page_test_support.h"

namespace {

using sorvane::platform::InputEvent;
using sorvane::platform::InputEventKind;

TEST(ButtonBar, EachButtonHasItsEnableRule) {
  ButtonConditions all;
  all.free = true;
  all.savingEnabled = all.loadingEnabled = true;
  all.hasPages = all.systemMenuAvailable = all.quickSaveExists = true;
  struct Case {
    const char* name;
    void (*change)(ButtonConditions&);
    std::array<bool, kButtonCount> enabled;  // SKIP AUTO LOG MENU SAVE QSAVE LOAD QLOAD
  };
  const Case cases[] = {
      {"all clear", [](ButtonConditions&) {}, {1, 1, 1, 1, 1, 1, 1, 1}},
      {"not free", [](ButtonConditions& c) { c.free = false; }, {0, 0, 0, 0, 0, 0, 0, 0}},
      {"not free while skipping",
       [](ButtonConditions& c) { c.free = false, c.skipOn = true; },
       {1, 0, 0, 0, 0, 0, 0, 0}},
      {"not free in auto mode", [](ButtonConditions& c) { c.free = false, c.autoOn = true; }, {0, 1, 0, 0, 0, 0, 0, 0}},
      {"interface locked", [](ButtonConditions& c) { c.interfaceLock = true; }, {0, 0, 0, 1, 1, 1, 1, 1}},
      {"skip forbidden", [](ButtonConditions& c) { c.skipForbidden = true; }, {0, 1, 1, 1, 1, 1, 1, 1}},
      {"backlog forbidden", [](ButtonConditions& c) { c.backlogForbidden = true; }, {1, 1, 0, 1, 1, 1, 1, 1}},
      {"backlog open", [](ButtonConditions& c) { c.backlogOpen = true; }, {0, 0, 1, 1, 1, 1, 1, 1}},
      {"a script menu", [](ButtonConditions& c) { c.scriptMenusClosed = false; }, {0, 0, 1, 1, 1, 1, 1, 1}},
      {"no pages kept", [](ButtonConditions& c) { c.hasPages = false; }, {1, 1, 0, 1, 1, 1, 1, 1}},
      {"no system menu", [](ButtonConditions& c) { c.systemMenuAvailable = false; }, {1, 1, 1, 0, 0, 1, 0, 1}},
      {"saving off", [](ButtonConditions& c) { c.savingEnabled = false; }, {1, 1, 1, 1, 0, 0, 1, 1}},
      {"loading off", [](ButtonConditions& c) { c.loadingEnabled = false; }, {1, 1, 1, 1, 1, 1, 0, 0}},
      {"no quick save", [](ButtonConditions& c) { c.quickSaveExists = false; }, {1, 1, 1, 1, 1, 1, 1, 0}},
  };
  for (const Case& c : cases) {
    ButtonConditions conditions = all;
    c.change(conditions);
    for (int b = 0; b < kButtonCount; ++b)
      EXPECT_EQ(IsButtonEnabled(b, conditions), c.enabled[static_cast<std::size_t>(b)])
          << c.name << " " << ButtonName(b);
  }
  EXPECT_EQ(ButtonPattern(kSkipButton, kButtonNormal, true), "SKIP_ENABLE");
  EXPECT_EQ(ButtonPattern(kQLoadButton, kButtonOver, true), "QLOAD_OVER");
  EXPECT_EQ(ButtonPattern(kAutoButton, kButtonPressed, true), "AUTO_DOWN");
  EXPECT_EQ(ButtonPattern(kSkipButton, kButtonActive, true), "SKIP_DOWN");
  EXPECT_EQ(ButtonPattern(kLogButton, kButtonOver, false), "LOG_DISABLE");
}

TEST(ButtonBar, TheBarDocksToAnEdgeAndItsZoneReachesPastANearEdge) {
  const int w = 1280, h = 720, reference = 623;
  EXPECT_EQ(DockSideOf(RECT{856, 532, 1268, 548}, w, reference), kDockTop);
  EXPECT_EQ(DockSideOf(RECT{856, 690, 1268, 710}, w, reference), kDockBottom);
  EXPECT_EQ(DockSideOf(RECT{10, 100, 60, 500}, w, reference), kDockLeft);
  EXPECT_EQ(DockSideOf(RECT{1200, 100, 1260, 500}, w, reference), kDockRight);
  EXPECT_EQ(DockSideOf(RECT{0, 0, 0, 0}, w, reference), kDockUndecided);

  // Bottom bar 10 pixels above the edge: the zone runs past the edge by 16.
  const RECT bottom = HoverZoneOf(RECT{856, 690, 1268, 710}, kDockBottom, w, h, 1.0);
  EXPECT_EQ(bottom.left, -16);
  EXPECT_EQ(bottom.right, w + 16);
  EXPECT_EQ(bottom.top, 690 - 16);
  EXPECT_EQ(bottom.bottom, h + 16);
  // A top bar far from the top keeps its own extent, at scale 1.5.
  const RECT top = HoverZoneOf(RECT{856, 532, 1268, 548}, kDockTop, w, h, 1.5);
  EXPECT_EQ(top.top, 532 - 24);
  EXPECT_EQ(top.bottom, 548 + 24);
  const RECT left = HoverZoneOf(RECT{10, 100, 60, 500}, kDockLeft, w, h, 1.0);
  EXPECT_EQ(left.left, -16);
  EXPECT_EQ(left.top, -16);
  EXPECT_EQ(left.bottom, h + 16);
  EXPECT_TRUE(RectEmpty(HoverZoneOf(RECT{856, 532, 1268, 548}, kDockUndecided, w, h, 1.0)));

  // Sliding out moves toward the dock edge by the bar's height or width.
  const RECT bar{856, 690, 1268, 710};
  EXPECT_EQ(SlideOffset(bar, kDockBottom, 0.0).y, 20);
  EXPECT_EQ(SlideOffset(bar, kDockBottom, 0.5).y, 10);
  EXPECT_EQ(SlideOffset(bar, kDockTop, 0.0).y, -20);
  EXPECT_EQ(SlideOffset(bar, kDockLeft, 0.0).x, -412);
  EXPECT_EQ(SlideOffset(bar, kDockRight, 0.25).x, 309);
  EXPECT_EQ(SlideOffset(bar, kDockBottom, 1.0).y, 0);
}

TEST(ButtonBar, LeftAndRightMoveAlongTheBarAndWrapAround) {
  std::array<RECT, kButtonCount> rects;
  for (int b = 0; b < kButtonCount; ++b) rects[static_cast<std::size_t>(b)] = RECT{100 + 60 * b, 10, 150 + 60 * b, 30};
  rects[kMenuButton] = RECT{kRectUnknown, 0, 0, 0};  // not known: skipped
  bool wrapped = true;
  EXPECT_EQ(NeighbourButton(rects, kSkipButton, 1, kDockBottom, &wrapped), kAutoButton);
  EXPECT_FALSE(wrapped);
  EXPECT_EQ(NeighbourButton(rects, kLogButton, 1, kDockBottom, &wrapped), kSaveButton);
  EXPECT_EQ(NeighbourButton(rects, kQLoadButton, 1, kDockBottom, &wrapped), kSkipButton);
  EXPECT_TRUE(wrapped);
  EXPECT_EQ(NeighbourButton(rects, kSkipButton, -1, kDockBottom, &wrapped), kQLoadButton);
  EXPECT_TRUE(wrapped);
  EXPECT_EQ(NeighbourButton(rects, kMenuButton, 1, kDockBottom, &wrapped), kNoButton);
  EXPECT_EQ(NearestButton(rects, POINT{5, 5}), kSkipButton);
  EXPECT_EQ(NearestButton(rects, POINT{1000, 20}), kQLoadButton);
  // A side bar compares heights.
  std::array<RECT, kButtonCount> column;
  for (int b = 0; b < kButtonCount; ++b) column[static_cast<std::size_t>(b)] = RECT{10, 400 - 40 * b, 60, 430 - 40 * b};
  EXPECT_EQ(NeighbourButton(column, kAutoButton, 1, kDockLeft, &wrapped), kSkipButton);
  EXPECT_FALSE(wrapped);
}

// The bar's and the page's keys: Left and Right (or numpad 4 and 6) count while held, Down (or
// numpad 2) only in the frame it goes down.
TEST(ButtonBar, TheBarKeysReadThisFramesKeys) {
  struct Case {
    const char* name;
    int key;
    bool held_before;
    bool left, right, down;
  };
  const Case cases[] = {
      {"nothing", 0, false, false, false, false},     {"Left", 0xCB, true, true, false, false},
      {"numpad 4", 0x4B, false, true, false, false},  {"Right", 0xCD, true, false, true, false},
      {"numpad 6", 0x4D, false, false, true, false},  {"Down pressed", 0xD0, false, false, false, true},
      {"Down held", 0xD0, true, false, false, false}, {"numpad 2", 0x50, false, false, false, true},
  };
  DIApplication& in = DIApplication::Instance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    input_test::Reset();
    if (c.held_before) {
      input_test::Feed(InputEventKind::KeyDown, c.key);
      in.Poll();
    }
    if (c.key != 0) input_test::Feed(InputEventKind::KeyDown, c.key);
    in.Poll();
    EXPECT_EQ(IsLeftKeyDown(), c.left);
    EXPECT_EQ(IsRightKeyDown(), c.right);
    EXPECT_EQ(IsDownKeyPressed(), c.down);
  }
  input_test::Reset();
}

TEST(ButtonBar, ACommandRunsOnlyForAPressAndReleaseOverTheSameButton) {
  ButtonPress press;
  EXPECT_FALSE(press.Press(kSaveButton, false));  // disabled
  EXPECT_TRUE(press.Press(kSaveButton, true));
  EXPECT_EQ(press.Release(kLoadButton), kNoButton);  // pressed on SAVE, released over LOAD
  EXPECT_EQ(press.Release(kSaveButton), kNoButton);  // no press any more
  EXPECT_TRUE(press.Press(kSkipButton, true));
  EXPECT_EQ(press.Release(kSkipButton), kSkipButton);
}

// A frame sprite whose patterns and points the test gives: the FRAME pattern draws a panel, each
// button pattern its face at the button's place (60 pixels apart, 20 high, 40 above the origin).
struct FakeSprite : MessageSprite {
  struct Shared {
    std::vector<std::pair<int, int>> points;
    int copies = 0;
  };
  explicit FakeSprite(std::shared_ptr<Shared> s) : shared(std::move(s)) {}
  void SetPosition(float px, float py) override { x = px, y = py; }
  void SetScale(float s) override { scale = s; }
  void SetAlpha(float a) override { alpha = a; }
  void SetVisible(bool v) override { visible = v; }
  bool Play(const char* name, int) override {
    pattern = name;
    return true;
  }
  void Draw() override {
    if (!visible) return;
    ++draws;
    const std::string button = pattern.substr(0, pattern.find('_'));
    int index = -1;
    for (int b = 0; b < kButtonCount; ++b)
      if (button == ButtonName(b)) index = b;
    if (index < 0) return;
    drawn = RECT{static_cast<LONG>(x) + 800 + 60 * index, static_cast<LONG>(y) - 40,
                 static_cast<LONG>(x) + 850 + 60 * index, static_cast<LONG>(y) - 20};
  }
  bool CellPoint(int index, int* px, int* py) const override {
    if (index < 0 || static_cast<std::size_t>(index) >= shared->points.size()) return false;
    *px = shared->points[static_cast<std::size_t>(index)].first;
    *py = shared->points[static_cast<std::size_t>(index)].second;
    return true;
  }
  bool DrawnRect(RECT* r) const override {
    if (RectEmpty(drawn)) return false;
    *r = drawn;
    return true;
  }
  std::unique_ptr<MessageSprite> Copy() const override {
    ++shared->copies;
    auto copy = std::make_unique<FakeSprite>(shared);
    copy->pattern = pattern;
    return copy;
  }
  std::shared_ptr<Shared> shared;
  float x = 0, y = 0, scale = 0, alpha = 1;
  bool visible = true;
  int draws = 0;
  std::string pattern;
  RECT drawn{0, 0, 0, 0};
};

struct ButtonBarModes : NullSkipAuto {
  bool IsSkipping() override { return skipping; }
  bool IsAutoMode() override { return false; }
  void ToggleSkipMode() override { skipping = !skipping; }
  bool skipping = false;
};

// A warp of the pointer comes back as a pointer move, as in an automated run.
class WarpFeedsMoves final : public SystemCursorOutput {
 public:
  void WarpPointer(int x, int y) override { input_test::Feed(InputEventKind::MouseMove, 0, 0, x, y); }
};

class MessageFrameTest : public PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    input_test::Reset();
    shared = std::make_shared<FakeSprite::Shared>();
    MessageSpriteFactory() = [this](const char*) -> std::unique_ptr<MessageSprite> {
      if (missing) return nullptr;
      return std::make_unique<FakeSprite>(shared);
    };
    // The window's frame sprite file exists in a content folder of the test's own.
    char pattern[] = "/tmp/sorvane_message_frame_XXXXXX";
    base_ = mkdtemp(pattern);
    for (const char* sub : {"game", "user", "config"}) std::filesystem::create_directories(base_ / sub);
    sorvane::files::SetFileRoots({base_ / "game", base_ / "user", base_ / "config"});
    const std::filesystem::path sprite = MakeFilePath(6, "%s", "message");
    std::filesystem::create_directories(sprite.parent_path());
    std::ofstream(sprite).put('\n');
    ScenarioServices().windowFrame.Use(&frame);
    ScenarioServices().skipAuto.Use(&modes);
    ScenarioServices().movieSound.Use(&sounds);
    CursorController::Instance().SetOutput(&warp_feeds_);
  }
  void TearDown() override {
    MessageSpriteFactory() = nullptr;
    CursorController::Instance().SetOutput(nullptr);
    DIApplication::Instance().FeedEvent(InputEvent{InputEventKind::ReleaseAll});
    Poll();
    PageFixture::TearDown();
    sorvane::files::SetFileRoots({});
    std::filesystem::remove_all(base_);
  }
  static void Poll() { DIApplication::Instance().Poll(); }
  static void Feed(InputEventKind kind, int code = 0, int x = 0, int y = 0) { input_test::Feed(kind, code, 0, x, y); }
  // The lower window shown with a line, waiting for the player, its fade over.
  void ActiveWindow() {
    CurrentPage().state = kWindowShown;
    CurrentPage().lineCount = 1;
    CurrentPage().textTexture = D3DTextureRef::Adopt(new D3DTexture());
    MessageText().fadeClock = 0.0f;
    ScenarioPlay().page.pageWait = 1;
  }
  POINT ButtonCentre(int b) const { return POINT{825 + 60 * b, 720 - 30}; }
  FakeSprite* Button(int b) { return static_cast<FakeSprite*>(frame.sprites[static_cast<std::size_t>(b)].get()); }

  CScriptProcess process;
  MessageFrame frame;
  ButtonBarModes modes;
  RecordingSounds sounds;
  std::shared_ptr<FakeSprite::Shared> shared;
  bool missing = false;
  std::filesystem::path base_;
  WarpFeedsMoves warp_feeds_;
};

TEST_F(MessageFrameTest, TheFramesCellPointsLayTheWindowOutAndItsButtonsAreCopies) {
  // Without a sprite the window keeps its default layout and has no buttons.
  missing = true;
  EXPECT_FALSE(frame.LoadMessageFrame());
  const int default_mark_x = CurrentPage().markX;
  EXPECT_GT(CurrentPage().nameTop, 0);
  EXPECT_EQ(frame.sprites[0], nullptr);
  // With one: points 0 to 2 override the layout (point 3 missing keeps the window's place).
  CurrentPage().ResetLayout();
  missing = false;
  shared->points = {{1000, -20}, {250, -150}, {260, -130}};
  ASSERT_TRUE(frame.LoadMessageFrame());
  const PageRecord& r = CurrentPage();
  const int L = CurrentMessageSizes().L;
  EXPECT_EQ(r.markX, 1000);
  EXPECT_NE(r.markX, default_mark_x);
  EXPECT_EQ(r.markY, 700);
  EXPECT_EQ(r.nameX, 250);
  EXPECT_EQ(r.textTop, 720 - 150 - L / 2);
  EXPECT_EQ(r.textLeft, 260);
  EXPECT_EQ(r.nameTop, 590);
  EXPECT_EQ(r.windowX, -1);
  ASSERT_NE(r.frameSprite, nullptr);
  EXPECT_EQ(static_cast<FakeSprite*>(r.frameSprite.get())->pattern, "FRAME");
  EXPECT_EQ(shared->copies, kButtonCount);
  EXPECT_EQ(Button(kSkipButton)->pattern, "SKIP_DISABLE");
  // The bar: the union of the buttons, learnt by drawing each once unseen; it docks at the
  // bottom, below the name line.
  const RECT bar = frame.GetBarRect(true);
  EXPECT_EQ(bar.left, 800);
  EXPECT_EQ(bar.right, 850 + 60 * 7);
  EXPECT_EQ(bar.top, 680);
  EXPECT_EQ(frame.GetDockSide(), kDockBottom);
  EXPECT_EQ(frame.referenceLine, r.nameTop + static_cast<int>(1.45 * L));
  // Loading again keeps the frame.
  EXPECT_TRUE(frame.LoadMessageFrame());
  EXPECT_EQ(shared->copies, kButtonCount);
}

TEST_F(MessageFrameTest, WithAutoHideTheBarSlidesInWhileThePointerIsInItsZone) {
  ASSERT_TRUE(frame.LoadMessageFrame());
  ActiveWindow();
  SetSetting("MsgBtnAutoHide", 1);
  Feed(InputEventKind::MouseMove, 0, 100, 100);
  Poll();
  frame.SlideBar(0.1);
  frame.SlideBar(0.1);
  EXPECT_EQ(frame.slide, 0.0);
  EXPECT_EQ(Button(kSkipButton)->y, 720 + 20);  // out of view below the screen
  // The pointer over the bar: the bar comes in over 0.2 s, and takes clicks from 90 % in.
  Feed(InputEventKind::MouseMove, 0, ButtonCentre(kSkipButton).x, ButtonCentre(kSkipButton).y);
  Poll();
  frame.SlideBar(0.1);
  EXPECT_DOUBLE_EQ(frame.slide, 0.5);
  EXPECT_EQ(frame.HoverButtons(ButtonCentre(kSkipButton), true, true), kNoButton);
  frame.SlideBar(0.1);
  EXPECT_DOUBLE_EQ(frame.slide, 1.0);
  EXPECT_EQ(Button(kSkipButton)->y, 720);
  EXPECT_EQ(frame.HoverButtons(ButtonCentre(kSkipButton), true, true), kSkipButton);
  // Without the setting the bar is always in.
  SetSetting("MsgBtnAutoHide", 0);
  frame.slide = 0.0;
  frame.SlideBar(0.0);
  EXPECT_EQ(frame.slide, 1.0);
}

// With auto-hide an inactive bar keeps its slide, the pointer in its zone or not: it does not show
// under a window that fades in, a select menu or the backlog, nor leave while one is up.
TEST_F(MessageFrameTest, WithAutoHideAnInactiveBarStaysWhereItWas) {
  ASSERT_TRUE(frame.LoadMessageFrame());
  SetSetting("MsgBtnAutoHide", 1);
  struct ActiveMenu : NullMenus {
    bool NoScriptMenuActive() override { return false; }
  } select_menu;
  struct OpenBacklog : NullBacklog {
    bool IsOpen() override { return true; }
  } backlog;
  const struct {
    const char* name;
    std::function<void()> make_inactive;
  } cases[] = {
      {"the window not shown yet", [] { CurrentPage().state = kWindowHidden; }},
      {"the window fading in", [] { MessageText().fadeClock = 0.3f; }},
      {"a select menu", [&] { ScenarioServices().menus.Use(&select_menu); }},
      {"the backlog", [&] { ScenarioServices().backlog.Use(&backlog); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const double from : {0.0, 1.0}) {
      ActiveWindow();
      frame.slide = from;
      c.make_inactive();
      ASSERT_FALSE(frame.IsBarActive());
      for (const POINT at : {ButtonCentre(kSkipButton), POINT{100, 100}}) {
        Feed(InputEventKind::MouseMove, 0, at.x, at.y);
        Poll();
        frame.SlideBar(0.1);
        EXPECT_EQ(frame.slide, from);
      }
      EXPECT_EQ(Button(kSkipButton)->y, from == 0.0 ? 720 + 20 : 720);
      ScenarioServices().menus.Use(nullptr);
      ScenarioServices().backlog.Use(nullptr);
    }
  }
  // Active again, it follows the pointer.
  ActiveWindow();
  frame.slide = 0.0;
  Feed(InputEventKind::MouseMove, 0, ButtonCentre(kSkipButton).x, ButtonCentre(kSkipButton).y);
  Poll();
  frame.SlideBar(0.1);
  EXPECT_DOUBLE_EQ(frame.slide, 0.5);
}

// A game reset puts the bar where a game starts with it: out of view when it hides by itself, else in.
TEST_F(MessageFrameTest, AGameResetStartsTheBarsSlideAfresh) {
  for (const int hides : {1, 0}) {
    SCOPED_TRACE(hides);
    SetSetting("MsgBtnAutoHide", hides);
    frame.slide = 0.5;
    ResetPagePlay();
    EXPECT_EQ(frame.slide, hides ? 0.0 : 1.0);
  }
}

TEST_F(MessageFrameTest, APressAndReleaseOnOneButtonRunsItsCommand) {
  ASSERT_TRUE(frame.LoadMessageFrame());
  ActiveWindow();
  SetSystemFlag(kFlagSavingEnabled, true);
  SetSystemFlag(kFlagLoadingEnabled, true);
  frame.RefreshButtonStates();
  ASSERT_TRUE(frame.enabled[kSkipButton]);
  ASSERT_TRUE(frame.enabled[kSaveButton]);
  EXPECT_FALSE(frame.enabled[kQLoadButton]);  // no quick save
  auto click_frame = [&](POINT at, bool down) {
    Feed(InputEventKind::MouseMove, 0, at.x, at.y);
    Feed(down ? InputEventKind::MouseButtonDown : InputEventKind::MouseButtonUp, 0, at.x, at.y);
    Poll();
    return frame.ButtonBarInput(1.0 / 30.0, false);
  };
  // Pressed on SAVE, released over LOAD: nothing runs, SAVE is back to normal.
  EXPECT_TRUE(click_frame(ButtonCentre(kSaveButton), true));
  EXPECT_EQ(frame.states[kSaveButton], kButtonPressed);
  EXPECT_EQ(Button(kSaveButton)->pattern, "SAVE_DOWN");
  sounds.cues.clear();
  EXPECT_FALSE(click_frame(ButtonCentre(kLoadButton), false));
  EXPECT_EQ(frame.states[kSaveButton], kButtonNormal);
  EXPECT_TRUE(std::find(sounds.cues.begin(), sounds.cues.end(), "se001") == sounds.cues.end());
  // Pressed and released on SKIP: skip mode toggles and SKIP shows its DOWN pattern.
  EXPECT_TRUE(click_frame(ButtonCentre(kSkipButton), true));
  EXPECT_FALSE(modes.skipping);
  EXPECT_TRUE(click_frame(ButtonCentre(kSkipButton), false));
  EXPECT_TRUE(modes.skipping);
  EXPECT_EQ(frame.states[kSkipButton], kButtonActive);
  EXPECT_EQ(Button(kSkipButton)->pattern, "SKIP_DOWN");
  // A press on a disabled button is refused with its sound.
  modes.skipping = false;
  sounds.cues.clear();
  EXPECT_TRUE(click_frame(ButtonCentre(kQLoadButton), true));
  EXPECT_EQ(sounds.cues, std::vector<std::string>{"se003"});
  click_frame(ButtonCentre(kQLoadButton), false);
}

// MENU with on asks for the system menu; without on it closes an open one ("se002"), and with
// none open it cannot run ("se003"). A script menu listed but not active leaves the bar free.
TEST_F(MessageFrameTest, TheMenuButtonWithoutOnClosesTheSystemMenu) {
  struct : NullScenarioSystemScreens {
    bool CloseSystemMenu() override { return std::exchange(open, false); }
    bool open = false;
  } screens;
  SystemScreensSlot().Use(&screens);
  for (const bool open : {true, false}) {
    screens.open = open;
    sounds.cues.clear();
    EXPECT_EQ(frame.RunButtonCommand(kMenuButton, false), open);
    EXPECT_FALSE(screens.open);
    EXPECT_EQ(sounds.cues, std::vector<std::string>{open ? "se002" : "se003"}) << open;
  }
  SystemScreensSlot().Use(nullptr);

  struct : NullMenus {
    bool ScriptMenusClosed() override { return false; }
  } listed;
  ScenarioServices().menus.Use(&listed);
  EXPECT_TRUE(frame.Conditions().free);
  ASSERT_TRUE(frame.LoadMessageFrame());
  ActiveWindow();
  EXPECT_TRUE(frame.IsBarActive());
  ScenarioServices().menus.Use(nullptr);
}

TEST_F(MessageFrameTest, TheRightKeyWalksTheBarAndWrapsAround) {
  ASSERT_TRUE(frame.LoadMessageFrame());
  ActiveWindow();
  frame.RefreshButtonStates();
  constexpr int kRight = 0xCD, kLeft = 0xCB;
  // From nowhere near a button the nearest one is taken.
  Feed(InputEventKind::MouseMove, 0, 2000, 700);
  Poll();
  frame.ButtonBarInput(1.0 / 30.0, false);
  auto key = [&](int code) {
    Feed(InputEventKind::KeyDown, code);
    Poll();
    const bool consumed = frame.ButtonBarInput(1.0 / 30.0, false);
    Feed(InputEventKind::KeyUp, code);
    Poll();
    frame.ButtonBarInput(1.0 / 30.0, false);
    return consumed;
  };
  EXPECT_TRUE(key(kRight));
  Poll();  // the warp arrives as a pointer move
  EXPECT_EQ(DIApplication::Instance().pointer.x, ButtonCentre(kQLoadButton).x);
  EXPECT_EQ(frame.padCursor, 1);
  EXPECT_TRUE(key(kRight));
  Poll();
  EXPECT_EQ(DIApplication::Instance().pointer.x, ButtonCentre(kSkipButton).x);  // wrapped around
  // The button the keys reached shows its focus, frames after the key too; the one left does not.
  frame.ButtonBarInput(1.0 / 30.0, false);
  EXPECT_EQ(frame.states[kSkipButton], kButtonOver);
  EXPECT_EQ(Button(kSkipButton)->pattern, "SKIP_OVER");
  EXPECT_EQ(frame.states[kQLoadButton], kButtonNormal);
  EXPECT_TRUE(key(kLeft));
  Poll();
  EXPECT_EQ(DIApplication::Instance().pointer.x, ButtonCentre(kQLoadButton).x);
  frame.ButtonBarInput(1.0 / 30.0, false);
  EXPECT_EQ(frame.states[kQLoadButton], kButtonOver);
  EXPECT_EQ(frame.states[kSkipButton], kButtonNormal);
}

// While a text input is open (asked for, shown or on screen) the keys are the player's typing: the
// bar does not move along them; once the input has ended it does again.
TEST_F(MessageFrameTest, TheKeysLeaveTheBarAloneWhileATextInputIsOpen) {
  ASSERT_TRUE(frame.LoadMessageFrame());
  ActiveWindow();
  frame.RefreshButtonStates();
  Feed(InputEventKind::MouseMove, 0, 2000, 700);
  Poll();
  frame.ButtonBarInput(1.0 / 30.0, false);
  auto right = [&] {
    Feed(InputEventKind::KeyDown, 0xCD);
    Poll();
    const bool consumed = frame.ButtonBarInput(1.0 / 30.0, false);
    Feed(InputEventKind::KeyUp, 0xCD);
    Poll();
    frame.ButtonBarInput(1.0 / 30.0, false);
    return consumed;
  };
  const std::shared_ptr<INPUTTEXTINFO> request = RequestTextInput("Name?", "");
  for (const std::int32_t state : {INPUTTEXTINFO::kNew, INPUTTEXTINFO::kShown, INPUTTEXTINFO::kDialogOpen}) {
    SCOPED_TRACE(state);
    request->state = state;
    EXPECT_FALSE(right());
    EXPECT_EQ(DIApplication::Instance().pointer.x, 2000);
    EXPECT_EQ(frame.padCursor, 0);
  }
  request->state = INPUTTEXTINFO::kDone;
  EXPECT_TRUE(right());
  Poll();
  EXPECT_EQ(DIApplication::Instance().pointer.x, ButtonCentre(kQLoadButton).x);
}

// On an advance the pointer the keys put on a button moves next to the bar; a pointer on no button
// stays where it is.
TEST_F(MessageFrameTest, MovingTheCursorToTheBarTakesTheButtonUnderIt) {
  ASSERT_TRUE(frame.LoadMessageFrame());
  ActiveWindow();
  frame.RefreshButtonStates();
  Feed(InputEventKind::MouseMove, 0, 2000, 700);
  Poll();
  frame.ButtonBarInput(1.0 / 30.0, false);
  Feed(InputEventKind::KeyDown, 0xCD);  // Right: onto a button
  Poll();
  ASSERT_TRUE(frame.ButtonBarInput(1.0 / 30.0, false));
  Feed(InputEventKind::KeyUp, 0xCD);
  Poll();
  const POINT on_button = DIApplication::Instance().pointer;
  ASSERT_EQ(frame.padCursor, 1);
  EXPECT_TRUE(frame.MoveCursorToBar());
  Poll();
  const POINT by_bar = DIApplication::Instance().pointer;
  EXPECT_EQ(by_bar.x, on_button.x);
  EXPECT_NE(by_bar.y, on_button.y);
  EXPECT_FALSE(frame.MoveCursorToBar());  // next to the bar there is no button under it
  Poll();
  EXPECT_EQ(DIApplication::Instance().pointer.y, by_bar.y);
}

}  // namespace
