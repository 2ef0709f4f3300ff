// The backlog screen in the script process: when it may open, the wheel turned up opening it on a
// waiting page, the scenario standing still while it is open, auto and skip switched off, the
// windows hidden and shown again, cancel and scrolling past the newest page closing it, and the
// voices of a page played again.
#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "adv/backlog/backlog_screen.h"
#include "adv/engine/script_process.h"
#include "adv/process/scenario_state.h"
#include "adv/process/script_process_frame.h"
#include "adv/voice/scenario_voices.h"
#include "app/settings/settings_store.h"
#include "app/shell/screen_geometry.h"
#include "device/input/di_application.h"
#include "device/sound_test_support.h"
#include "script_process_fixture.h"

namespace {

using sorvane::platform::InputEvent;
using sorvane::platform::InputEventKind;

constexpr int kEscape = 0x01, kEnter = 0x1C, kUp = 0xC8;

struct BacklogMenus : NullMenus {
  bool ScriptMenusClosed() override { return !script_menu && !listed_menu; }
  bool NoScriptMenuActive() override { return !script_menu; }
  bool TopMenuOpen() override { return top_menu; }
  bool script_menu = false, top_menu = false;
  bool listed_menu = false;  // a script menu neither closed nor active
};
struct BacklogModes : NullSkipAuto {
  bool IsSkipping() override { return skipping; }
  bool IsAutoMode() override { return automatic; }
  void AutoOff() override { automatic = false; }
  // Skip mode is the skip request: switching it off clears the request too.
  void SkipOff() override {
    skipping = false;
    SetSystemFlag(kFlagSkipRequest, false);
  }
  bool skipping = false, automatic = false;
};

class BacklogScreenTest : public ScriptProcessFixture {
 protected:
  void SetUp() override {
    ScriptProcessFixture::SetUp();
    ScriptRunnerSlot().Use(&runner);
    ScenarioServices().backlog.Use(&screen);
    ScenarioServices().movieSound.Use(&sounds);
    ScenarioServices().menus.Use(&menus);
    ScenarioServices().skipAuto.Use(&modes);
  }
  static void Press(int key) {
    Feed(InputEventKind::KeyDown, key);
    Feed(InputEventKind::KeyUp, key, 1);
  }
  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) ScriptProcessFixture::Frame();
  }
  void AddPages(int n) {
    for (int i = 0; i < n; ++i) {
      screen.AddPage("Ilse", "line " + std::to_string(i));
      screen.Commit();
    }
  }
  void WheelUp() {
    Feed(InputEventKind::MouseWheel, 0, DIApplication::kWheelNotch);
    Frame();
  }

  fake_script_runner_t runner;
  BacklogScreen screen;
  RecordingSounds sounds;
  BacklogMenus menus;
  BacklogModes modes;
};

TEST_F(BacklogScreenTest, OpensOnlyOverTheScenarioWithPagesAndNothingForbidding) {
  struct Case {
    const char* name;
    int pages = 3;
    int flag = -1;
    bool script_menu = false, top_menu = false, other_process = false;
    bool can;
    bool listed_menu = false;
  };
  const Case cases[] = {
      {"all clear", 3, -1, false, false, false, true},
      {"no pages", 0, -1, false, false, false, false},
      {"backlog forbidden", 3, kFlagBacklogForbidden, false, false, false, false},
      {"interface locked", 3, kFlagInterfaceLock, false, false, false, false},
      {"a script menu", 3, -1, true, false, false, false},
      {"a script menu listed, none active", 3, -1, false, false, false, true, true},
      {"the system menu", 3, -1, false, true, false, false},
      {"another scene on top", 3, -1, false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    screen.Reset();
    ResetSystemFlags();
    AddPages(c.pages);
    if (c.flag >= 0) SetSystemFlag(c.flag, true);
    menus.script_menu = c.script_menu;
    menus.listed_menu = c.listed_menu;
    menus.top_menu = c.top_menu;
    std::optional<CProcess> camp;
    if (c.other_process) camp.emplace("Camp");
    EXPECT_EQ(screen.CanOpen(), c.can);
    EXPECT_EQ(screen.Toggle(), c.can);
    EXPECT_EQ(screen.IsOpen(), c.can);
    screen.Close();
  }
}

TEST_F(BacklogScreenTest, TheWheelUpOpensItOnAWaitingPageAndTheScenarioStandsStill) {
  AddPages(6);
  ShowWaitingPage();
  modes.automatic = modes.skipping = true;
  SetSystemFlag(kFlagSkipRequest, true);  // skip mode on
  // While the page is still being shown (no wait) the wheel does nothing.
  ScenarioPlay().page.pageWait = 0;
  WheelUp();
  EXPECT_FALSE(screen.IsOpen());
  ShowWaitingPage();
  WheelUp();
  ASSERT_TRUE(screen.IsOpen());
  EXPECT_EQ(sounds.cues, std::vector<std::string>{"se001"});
  EXPECT_FALSE(modes.automatic);
  EXPECT_FALSE(modes.skipping);
  EXPECT_FALSE(GetSystemFlag(kFlagSkipRequest));
  EXPECT_NE(CurrentPage().state, kWindowShown);  // the window is hidden
  EXPECT_EQ(screen.view.first(), 2);             // the last four pages
  EXPECT_EQ(screen.view.selected(), 3);
  // The step of the rest of the frame is the smallest positive normal double.
  double dt = kStep;
  screen.Input(&dt, false);
  EXPECT_EQ(dt, DBL_MIN);
  // A page recorded now is dropped.
  screen.AddPage("", "while open");
  screen.Commit();
  EXPECT_EQ(screen.store.entries().size(), 6u);

  // Escape closes it, the window comes back, and auto stays off.
  Frame(10);  // the input lock of the opening runs out
  sounds.cues.clear();
  Press(kEscape);
  Frame();
  EXPECT_FALSE(screen.IsOpen());
  EXPECT_EQ(sounds.cues, std::vector<std::string>{"se002"});
  EXPECT_EQ(CurrentPage().state, kWindowShown);
  EXPECT_FALSE(modes.automatic);
  EXPECT_DOUBLE_EQ(ScenarioPlay().advance.wheelLockTime, 0.5);
  dt = kStep;
  screen.Input(&dt, false);
  EXPECT_EQ(dt, kStep);
}

TEST_F(BacklogScreenTest, KeysMoveTheSelectionAndTheWheelDownPastTheNewestPageCloses) {
  AddPages(5);
  ShowWaitingPage();
  WheelUp();
  ASSERT_TRUE(screen.IsOpen());
  Frame(10);
  Press(kUp);
  Frame();
  EXPECT_EQ(screen.view.selected(), 2);
  EXPECT_EQ(screen.view.first(), 1);
  Feed(InputEventKind::MouseWheel, 0, -DIApplication::kWheelNotch);
  Frame(8);                              // past the key repeat's hold
  EXPECT_EQ(screen.view.selected(), 3);  // at the newest pages the wheel moves the selection first
  EXPECT_TRUE(screen.IsOpen());
  sounds.cues.clear();
  Feed(InputEventKind::MouseWheel, 0, -DIApplication::kWheelNotch);
  Frame(8);
  EXPECT_FALSE(screen.IsOpen());
  EXPECT_EQ(sounds.cues, std::vector<std::string>{"se002"});
  // The wheel that closed it does not advance the page.
  EXPECT_EQ(ScenarioPlay().page.pageWait, 1);
}

TEST_F(BacklogScreenTest, AClosedBacklogLeavesTheWheelTowardsThePlayerAndTheDownKeyToThePage) {
  AddPages(3);
  ShowWaitingPage();
  Feed(InputEventKind::MouseWheel, 0, -DIApplication::kWheelNotch);
  Frame();
  EXPECT_FALSE(screen.IsOpen());
  EXPECT_EQ(ScenarioPlay().page.pageWait, 0);  // the page ended
  ShowWaitingPage();
  Frame(5);
  Press(0xD0);  // Down
  Frame();
  EXPECT_FALSE(screen.IsOpen());
  EXPECT_EQ(ScenarioPlay().page.pageWait, 0);
  EXPECT_TRUE(sounds.cues.empty());
}

// Opening over auto mode (or skipping) takes the focus off an open link choice's focused link.
TEST_F(BacklogScreenTest, OpeningOverAutoModeUnfocusesTheFocusedLink) {
  struct links_t : NullLinks {
    void UnfocusLink() override { ++unfocused; }
    int unfocused = 0;
  } links;
  ScenarioServices().links.Use(&links);
  AddPages(2);
  ASSERT_TRUE(screen.Open(false));
  EXPECT_EQ(links.unfocused, 0);
  screen.Reset();
  modes.automatic = true;
  ASSERT_TRUE(screen.Open(false));
  EXPECT_EQ(links.unfocused, 1);
  EXPECT_FALSE(modes.automatic);
  screen.Reset();
  ScenarioServices().links.Use(nullptr);
}

// Only auto mode and skip mode end at the opening: skipping while Ctrl is held is no mode, and the
// script's timed wait keeps its time then.
TEST_F(BacklogScreenTest, OpeningEndsTheTimedWaitOnlyOverAutoOrSkipMode) {
  struct Case {
    const char* name;
    bool automatic, request, ctrl_skipping;
    bool ends;
  };
  const Case cases[] = {
      {"nothing", false, false, false, false},
      {"Ctrl held", false, false, true, false},
      {"skip mode", false, true, true, true},
      {"auto mode", true, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    screen.Reset();
    AddPages(2);
    ResetSystemFlags();
    modes.automatic = c.automatic;
    modes.skipping = c.ctrl_skipping;
    if (c.request) SetSystemFlag(kFlagSkipRequest, true);
    ScenarioPlay().timedWait.end = 5.0;
    ScenarioPlay().timedWait.flag = 1;
    ASSERT_TRUE(screen.Open(false));
    EXPECT_EQ(ScenarioPlay().timedWait.Running(), !c.ends);
    EXPECT_EQ(ScenarioPlay().timedWait.flag, c.ends ? -1 : 1);
    EXPECT_FALSE(modes.automatic);
  }
  screen.Reset();
  ScenarioPlay().timedWait = TimedWaitState{};
}

// The stick scrolls only beyond nine tenths of its range.
TEST_F(BacklogScreenTest, TheStickScrollsOnlyBeyondNineTenths) {
  AddPages(3);
  ASSERT_TRUE(screen.Open(false));
  ASSERT_EQ(screen.view.selected(), 3);
  const LONG reach = 9 * in().AxisRange() / 10;
  double dt = 0.0;
  in().stickY = -reach;
  screen.Input(&dt, false);
  EXPECT_EQ(screen.view.selected(), 3);
  in().stickY = -reach - 1;
  screen.Input(&dt, false);
  EXPECT_EQ(screen.view.selected(), 2);
  in().stickY = 0;
  screen.Reset();
}

// A left press confirms only over one of the four rows: not in the letterbox bars nor beside the
// rows where the scroll controls are.
TEST_F(BacklogScreenTest, APressConfirmsOnlyOverARow) {
  const RECT kept = GameRect;
  GameRect = RECT{0, 60, 1280, 660};  // bars above and below
  AddPages(2);
  ASSERT_TRUE(screen.Open(false));
  const struct {
    int x, y;
    bool confirms;
  } cases[] = {{100, 200, true}, {100, 659, true}, {100, 700, false}, {100, 30, false}, {1200, 200, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    Feed(InputEventKind::MouseMove, 0, 0, c.x, c.y);
    Feed(InputEventKind::MouseButtonDown, 0, 0, c.x, c.y);
    in().Poll();
    double dt = 0.0;
    EXPECT_EQ(screen.Input(&dt, false), c.confirms);
    Feed(InputEventKind::MouseButtonUp, 0, 0, c.x, c.y);
    in().Poll();
    screen.Input(&dt, false);
  }
  screen.Reset();
  GameRect = kept;
}

// Closing over an open link choice lets the links take the pointer again, when the mouse drives it
// (a pointer the keys or the pad put onto the bar is not the mouse's).
TEST_F(BacklogScreenTest, ClosingLetsTheLinksTakeTheMousePointerAgain) {
  struct links_t : NullLinks {
    void HoverAgain() override { ++asked; }
    int asked = 0;
  } links;
  struct frame_t : NullWindowFrame {
    bool PointerFromMouse() override { return mouse; }
    bool mouse = true;
  } frame;
  ScenarioServices().links.Use(&links);
  ScenarioServices().windowFrame.Use(&frame);
  AddPages(2);
  for (const bool mouse : {true, false}) {
    frame.mouse = mouse;
    links.asked = 0;
    ASSERT_TRUE(screen.Open(false));
    EXPECT_EQ(links.asked, 0);
    screen.Close();
    EXPECT_EQ(links.asked, mouse ? 1 : 0) << (mouse ? "mouse" : "keys");
    screen.Reset();
    AddPages(2);
  }
  ScenarioServices().windowFrame.Use(nullptr);
  ScenarioServices().links.Use(nullptr);
}

// While the backlog is open a scroll command moves it and leaves the input to the others; a close
// consumes it.
TEST_F(BacklogScreenTest, ScrollingLeavesTheInputAndClosingConsumesIt) {
  AddPages(6);
  ShowWaitingPage();
  WheelUp();
  ASSERT_TRUE(screen.IsOpen());
  Frame(10);
  double dt = 0.0;
  Feed(InputEventKind::KeyDown, kUp);
  in().Poll();
  EXPECT_FALSE(screen.Input(&dt, false));
  EXPECT_TRUE(screen.IsOpen());
  Feed(InputEventKind::KeyUp, kUp);
  in().Poll();
  screen.Input(&dt, false);
  Feed(InputEventKind::KeyDown, kEscape);
  in().Poll();
  EXPECT_TRUE(screen.Input(&dt, false));
  EXPECT_FALSE(screen.IsOpen());
  Feed(InputEventKind::KeyUp, kEscape);
  Frame();
}

class BacklogReplayTest : public BacklogScreenTest {
 protected:
  void SetUp() override {
    BacklogScreenTest::SetUp();
    sorvane::settings::Settings() = sorvane::settings::SettingsStore();
    device.SetUp();
    // The scenario's own voices part, as the backlog reaches it.
    Scenario().parts.voices = std::make_unique<ScenarioVoices>();
    voices = Scenario().parts.voices.get();
    voices->voiceLevelOverride = 10000;
    ScenarioServices().voices.Use(voices);
    for (const char* name : {"La0001", "La0002"})
      device.files[std::string("voice\\") + name] = sound_test::make_wave(sound_test::constant(44100, 16000));
  }
  void TearDown() override {
    ScenarioServices().voices.Use(nullptr);
    Scenario().parts.voices.reset();
    voices = nullptr;
    device.TearDown();
    sorvane::settings::Settings() = sorvane::settings::SettingsStore();
    BacklogScreenTest::TearDown();
  }
  sound_test::device_member_t device;
  ScenarioVoices* voices = nullptr;
};

TEST_F(BacklogReplayTest, EnterPlaysTheSelectedPagesVoicesAgain) {
  screen.store.AddVoice("La0001");
  screen.store.AddVoice("La0002");
  screen.AddPage("Ilse", "You came after all.");
  screen.Commit();
  AddPages(1);  // the newest page has no voice
  ShowWaitingPage();
  WheelUp();
  ASSERT_TRUE(screen.IsOpen());
  EXPECT_TRUE(screen.HasPlayableVoice(screen.store.entries()[0]));
  EXPECT_FALSE(screen.HasPlayableVoice(screen.store.entries()[1]));
  Frame(10);
  // The newest page is selected: nothing to play.
  Press(kEnter);
  Frame();
  EXPECT_FALSE(voices->IsAnyVoicePlaying());
  EXPECT_TRUE(screen.IsOpen());
  Press(kUp);
  Frame();
  Press(kEnter);
  Frame();
  EXPECT_TRUE(voices->IsAnyVoicePlaying());
  EXPECT_EQ(voices->voiceList.size(), 2u);
  EXPECT_EQ(voices->replayMark, 0);  // set only during the replay
  EXPECT_TRUE(screen.IsOpen());      // confirming does not advance or close
  // With voices off nothing plays again.
  voices->ReleaseAllVoiceSounds();
  voices->voiceLevelOverride = 0;
  EXPECT_FALSE(screen.ReplayVoices(screen.view.selected()));
}

// A page whose voice cannot be heard starts nothing, even while another voice still plays.
TEST_F(BacklogReplayTest, AVoiceStillPlayingDoesNotCountAsStartedAgain) {
  screen.store.AddVoice("La0009");  // no such file
  screen.AddPage("Ilse", "Too quiet.");
  screen.Commit();
  ShowWaitingPage();
  WheelUp();
  ASSERT_TRUE(screen.IsOpen());
  Frame(10);
  ASSERT_EQ(voices->PlayVoice("La0001", false), 1);
  ASSERT_TRUE(voices->IsAnyVoicePlaying());
  EXPECT_FALSE(screen.ReplayVoices(screen.view.selected()));
}

}  // namespace
