// The frame rules of the script process: advancing a page by wheel, click and key, showing a hidden
// window, waits counted down frame by frame, holds and the cancel label.
#include <gtest/gtest.h>

#include "adv/commands/page_commands.h"
#include "adv/engine/scenario_shell_commands.h"
#include "adv/engine/script_engine.h"
#include "adv/engine/script_process.h"
#include "adv/menus/script_menu_service.h"
#include "adv/process/scenario_state.h"
#include "adv/process/script_process_frame.h"
#include "adv/process/system_flags.h"
#include "adv/skip/skip_auto_modes.h"
#include "app/settings/key_custom.h"
#include "app/settings/settings_store.h"
#include "app/shell/dialog_box.h"
#include "app/shell/frame.h"
#include "app/shell/messages.h"
#include "core/log.h"
#include "device/input/di_application.h"
#include "script_process_fixture.h"

namespace {

using sorvane::platform::InputEvent;
using sorvane::platform::InputEventKind;

constexpr int kEscapeKey = 0x01;

class ProcessUpdateTest : public ScriptProcessFixture {
 protected:
  void SetUp() override {
    ScriptProcessFixture::SetUp();
    runner.on_run = [this] {
      if (queue_page_on_run) ScenarioPlay().page.pageWait = 1;  // the script queues its next page
    };
    ScriptRunnerSlot().Use(&runner);
  }

  // Frames until the script runs on: one second of steps (30, or 31 with rounding).
  void ExpectOneSecondOfFrames() {
    int frames = 0;
    while (runs == 0 && frames < 100) {
      Frame();
      ++frames;
    }
    EXPECT_GE(frames, 30);
    EXPECT_LE(frames, 31);
  }

  fake_script_runner_t runner;
  int& runs = runner.runs;
  bool queue_page_on_run = true;
};

TEST_F(ProcessUpdateTest, OneWheelNotchTowardThePlayerAdvancesOnce) {
  ShowWaitingPage();
  Feed(InputEventKind::MouseWheel, 0, -DIApplication::kWheelNotch);
  Frame();
  EXPECT_EQ(runs, 1);  // the page ended and the script ran on to the next page
  EXPECT_EQ(ScenarioPlay().page.pageWait, 1);
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(runs, 1);  // the counter was reset: the notch does not advance again
  EXPECT_EQ(ScenarioPlay().page.pageWait, 1);
}

// A page ended by a press may call a scene: its new script process gets an update of no time in
// the same frame, which reads the same poll and must not take the press a second time, whatever
// the press was (the key, the button, the wheel's notch, the pad's button).
TEST_F(ProcessUpdateTest, TheUpdateOfNoTimeOfAProcessPushedInTheFrameDoesNotTakeThePressAgain) {
  struct Case {
    const char* name;
    InputEventKind kind, release;
    int code, value;
  } const cases[] = {
      {"the wheel", InputEventKind::MouseWheel, InputEventKind::MouseMove, 0, -DIApplication::kWheelNotch},
      {"Enter", InputEventKind::KeyDown, InputEventKind::KeyUp, 0x1C, 0},
      {"Down", InputEventKind::KeyDown, InputEventKind::KeyUp, 0xD0, 0},
      {"the left button", InputEventKind::MouseButtonDown, InputEventKind::MouseButtonUp, 0, 0},
      {"the pad's button 0", InputEventKind::PadButtonDown, InputEventKind::PadButtonUp, 0, 0},
  };
  Feed(InputEventKind::PadAdded, static_cast<int>(sorvane::platform::PadKind::XInput));
  Feed(InputEventKind::MouseMove, 0, 0, 400, 300);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    runs = 0;
    ShowWaitingPage();
    Feed(c.kind, c.code, c.value);
    Frame();
    ASSERT_EQ(runs, 1);
    CScriptProcess pushed;
    ScriptProcessUpdate(pushed, 0.0);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ScenarioPlay().page.pageWait, 1);  // the called scene's first page stays
    EXPECT_EQ(ScenarioPlay().advance.wheelCounter, in().wheelPosition);
    Feed(c.release, c.code, 0, 400, 300);
    Frame();
  }
  Feed(InputEventKind::PadRemoved);
  in().Poll();
}

TEST_F(ProcessUpdateTest, AClickOnAHiddenWindowShowsItWithoutEndingThePage) {
  ShowWaitingPage();
  CurrentPage().state = kWindowToShowAgain;
  Feed(InputEventKind::MouseMove, 0, 0, 400, 300);
  Feed(InputEventKind::MouseButtonDown, 0);
  Frame();
  EXPECT_EQ(CurrentPage().state, kWindowShown);
  EXPECT_EQ(ScenarioPlay().page.pageWait, 1);
  EXPECT_EQ(runs, 0);

  // Escape on a hidden window shows it too.
  CurrentPage().state = kWindowToShowAgain;
  Feed(InputEventKind::MouseButtonUp, 0);
  Feed(InputEventKind::KeyDown, kEscapeKey);
  Frame();
  EXPECT_EQ(CurrentPage().state, kWindowShown);
  EXPECT_EQ(ScenarioPlay().page.pageWait, 1);

  // The next click on the shown window ends the page.
  Feed(InputEventKind::KeyUp, kEscapeKey);
  Feed(InputEventKind::MouseButtonDown, 0);
  Frame();
  EXPECT_EQ(runs, 1);
}

TEST_F(ProcessUpdateTest, AClickWhileGlyphsArePendingRevealsThemAndKeepsThePage) {
  SetSetting("TextSpeed", 0);
  ShowWaitingPage();
  CurrentPage().lineCount = -1;
  CmdText("\x82\xa0\x82\xa0\x82\xa0");
  CmdPage(1, 0.0, false);
  ASSERT_FALSE(AllGlyphsRevealed());
  Feed(InputEventKind::MouseMove, 0, 0, 400, 300);
  Feed(InputEventKind::MouseButtonDown, 0);
  Frame();
  EXPECT_TRUE(AllGlyphsRevealed());
  EXPECT_EQ(ScenarioPlay().page.pageWait, 1);
  EXPECT_EQ(runs, 0);
  EXPECT_TRUE(MessageText().textComplete);
}

TEST_F(ProcessUpdateTest, AOneSecondWaitLastsThirtyFramesAtAThirtiethOfASecond) {
  queue_page_on_run = false;
  EXPECT_EQ(CmdWait("", 1.0, false), 0.0);
  ExpectOneSecondOfFrames();

  // While skipping the wait ends at once.
  runs = 0;
  struct : NullSkipAuto {
    bool IsSkipping() override { return true; }
  } skipping;
  ScenarioServices().skipAuto.Use(&skipping);
  CmdWait("", 1.0, false);
  Frame();
  EXPECT_EQ(runs, 1);
}

TEST_F(ProcessUpdateTest, AStrictWaitLastsThirtyFramesOfAThirtiethOfASecondOnTheGameClock) {
  queue_page_on_run = false;
  CmdStrictWait(1.0, true);
  ExpectOneSecondOfFrames();
  EXPECT_EQ(ScenarioPlay().timedWait.flag, 0);
}

// The strict wait runs out by the game clock, which goes on while the script process is not
// stepped (frames held while the window is inactive): the frame after it has passed the wait's
// length ends the wait, and no frame before it does.
TEST_F(ProcessUpdateTest, AStrictWaitRunsOutByTheGameClockWhileTheProcessIsNotStepped) {
  struct Case {
    const char* name;
    double held;  // seconds the clock moves with no update of the script process
    bool ends;    // whether the next frame ends the wait
  } const cases[] = {
      {"half of it held", 0.5, false},
      {"held to just short of it", 1.0 - kStep - 0.001, false},
      {"held to its length", 1.0, true},
      {"held far past it", 5.0, true},
  };
  queue_page_on_run = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    runs = 0;
    CmdStrictWait(1.0, true);
    game_clock.Advance(c.held);
    Frame();
    EXPECT_EQ(runs, c.ends ? 1 : 0);
    EXPECT_EQ(ScenarioPlay().timedWait.Running(), !c.ends);
    EXPECT_EQ(ScenarioPlay().timedWait.flag, c.ends ? 0 : 1);
    ScenarioPlay().timedWait = TimedWaitState{};
  }
}

// A scene the script called (a camp, a message screen) is on top and the shell steps it, not the
// script process beneath; the strict wait the script set before runs on by the game clock, so the
// script goes on at the first frame of its own after the wait's length has passed.
TEST_F(ProcessUpdateTest, AStrictWaitRunsOutByTheGameClockWhileACalledSceneIsOnTop) {
  struct called_scene_t : CProcess {
    called_scene_t() : CProcess("Camp") {}
    int Update(double) override { return ++updates; }
    int updates = 0;
  };
  // One frame of the shell: the clock moves by the step and the top process is updated.
  const auto shell_frame = [this] {
    in().Poll();
    game_clock.Advance(kStep);
    shell::UpdateProcessStack(kStep);
  };
  struct Case {
    const char* name;
    int called_frames;  // frames the called scene stays on top
    bool ends;          // whether the script's first frame after it ends the wait
  } const cases[] = {
      {"the scene left halfway", 15, false},
      {"the scene left after the wait", 45, true},
  };
  queue_page_on_run = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    runs = 0;
    CmdStrictWait(1.0, true);
    auto* scene = new called_scene_t;
    for (int i = 0; i < c.called_frames; ++i) shell_frame();
    EXPECT_EQ(scene->updates, c.called_frames);
    EXPECT_EQ(runs, 0);
    scene->Release();
    ASSERT_EQ(GetTopProcess(), &process);
    shell_frame();
    EXPECT_EQ(runs, c.ends ? 1 : 0);
    EXPECT_EQ(ScenarioPlay().timedWait.Running(), !c.ends);
    ScenarioPlay().timedWait = TimedWaitState{};
  }
}

TEST_F(ProcessUpdateTest, APageWithAWaitGoesOnByItself) {
  queue_page_on_run = false;
  SetSetting("TextSpeed", 12);
  CmdText("\x82\xa0");
  CmdPage(1, 1.0, false);
  EXPECT_EQ(ScenarioPlay().page.pageWait, 1);
  EXPECT_EQ(ScenarioPlay().page.waitTimeMs, 1000u);
  ExpectOneSecondOfFrames();
  EXPECT_EQ(ScenarioPlay().page.pageWait, 0);
}

// The click mark stays only while its page waits: the page over, nothing the scenario shows next
// (a 3D scene, a battle) has the mark over it.
TEST_F(ProcessUpdateTest, TheEnterCursorGoesWithItsPageWhetherAClickOrTheWaitEndsIt) {
  queue_page_on_run = false;
  SetSetting("TextSpeed", 12);
  CurrentPage().lineCount = -1;
  CmdText("\x82\xa0");
  CmdPage(1, 0.0, false);
  ASSERT_TRUE(MessageText().textComplete);
  Feed(InputEventKind::MouseMove, 0, 0, 400, 300);
  Feed(InputEventKind::MouseButtonDown, 0);
  Frame();
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(MessageText().textComplete);
  Feed(InputEventKind::MouseButtonUp, 0);

  CmdText("\x82\xa0");
  CmdPage(2, 1.0, false);
  ASSERT_TRUE(MessageText().textComplete);
  for (int i = 0; i < 40 && ScenarioPlay().page.pageWait != 0; ++i) Frame();
  EXPECT_EQ(ScenarioPlay().page.pageWait, 0);
  EXPECT_FALSE(MessageText().textComplete);
}

TEST_F(ProcessUpdateTest, HoldsKeepTheScriptFromRunningOn) {
  queue_page_on_run = false;
  AdvHoldToken token{this, 1};
  ScenarioPlay().advHoldCount = 1;
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(runs, 0);
  ReleaseAdvHold(&token);
  ReleaseAdvHold(&token);  // a second release of the same token changes nothing
  EXPECT_EQ(ScenarioPlay().advHoldCount, 0);
  Frame();
  EXPECT_EQ(runs, 1);
}

TEST_F(ProcessUpdateTest, CancelEndsTheWaitOnlyWithACancelLabel) {
  ShowWaitingPage();
  CurrentPage().lineCount = 0;  // nothing drawn: Escape does not hide the window either
  Feed(InputEventKind::KeyDown, kEscapeKey);
  Frame();
  EXPECT_EQ(ScenarioPlay().page.pageWait, 1);
  EXPECT_EQ(process.cancelInput, 0);

  SetCancelLabelOfTop("cancel");
  Feed(InputEventKind::KeyUp, kEscapeKey);
  Frame();
  Feed(InputEventKind::KeyDown, kEscapeKey);
  Frame();
  EXPECT_EQ(process.cancelInput, 1);
  EXPECT_TRUE(IsCancelInput());
  EXPECT_STREQ(GetCancelLabel(), "cancel");
  EXPECT_EQ(runs, 1);
  SetCancelLabelOfTop("");
  EXPECT_EQ(GetCancelLabel(), nullptr);
  EXPECT_FALSE(IsCancelInput());
}

TEST_F(ProcessUpdateTest, PadButtonsActAsKeysForLinksAndRepeatWhileHeld) {
  struct : NullLinks {
    bool LinksExist() override { return true; }
    void LinkKey(int key) override { keys.push_back(key); }
    std::vector<int> keys;
  } links;
  ScenarioServices().links.Use(&links);
  const std::vector<int>& keys = links.keys;
  InputEvent add;
  add.kind = InputEventKind::PadAdded;
  add.pad = 1;
  add.code = static_cast<int>(sorvane::platform::PadKind::XInput);
  in().FeedEvent(add);
  InputEvent down;
  down.kind = InputEventKind::PadButtonDown;
  down.pad = 1;
  down.code = 0;
  in().FeedEvent(down);
  Frame();
  ASSERT_EQ(keys, std::vector<int>{13});
  // A held button is pressed only once.
  Frame();
  EXPECT_EQ(keys.size(), 1u);
  // The stick held down gives Down at once, then again each time the repeat delay runs out.
  InputEvent axis;
  axis.kind = InputEventKind::PadAxis;
  axis.pad = 1;
  axis.code = sorvane::platform::kPadAxisLeftY;
  axis.value = 32767;
  in().FeedEvent(axis);
  Frame();
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[1], 40);
  const int delay_frames = static_cast<int>(in().keyRepeatDelay / kStep) + 1;
  for (int i = 0; i < delay_frames; ++i) Frame();
  EXPECT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[2], 40);
  InputEvent remove;
  remove.kind = InputEventKind::PadRemoved;
  remove.pad = 1;
  in().FeedEvent(remove);
  Frame();
}

// Pad button 3 newly pressed toggles skip mode and uses up the frame's input, so the press does not
// also end the page; held, it toggles once; under a top-level menu, a used-up input or a window
// fading in it does nothing.
TEST_F(ProcessUpdateTest, PadButtonThreeTogglesSkipModeOncePerPress) {
  struct Modes : NullSkipAuto {
    void ToggleSkipMode() override { ++toggles; }
    int toggles = 0;
  } modes;
  struct Menus : NullMenus {
    bool TopMenuOpen() override { return top_menu; }
    bool top_menu = false;
  } menus;
  ScenarioServices().skipAuto.Use(&modes);
  ScenarioServices().menus.Use(&menus);
  struct Case {
    const char* name;
    int button;
    bool top_menu;
    bool input_locked;
    int toggles;
    bool fading_in = false;
  };
  const Case cases[] = {
      {"button 3", 3, false, false, 1},
      {"button 2 (held skip, no toggle)", 2, false, false, 0},
      {"a top-level menu open", 3, true, false, 0},
      {"the input locked", 3, false, true, 0},
      {"the window fading in", 3, false, false, 0, true},
  };
  Feed(InputEventKind::PadAdded, static_cast<int>(sorvane::platform::PadKind::XInput));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    modes.toggles = 0;
    runs = 0;
    menus.top_menu = c.top_menu;
    ScenarioPlay().advance.inputLockTime = c.input_locked ? 1.0 : 0.0;
    ShowWaitingPage();
    if (c.fading_in) MessageText().fadeClock = 0.2f;
    Feed(InputEventKind::PadButtonDown, c.button);
    Frame();
    Frame();  // still held
    EXPECT_EQ(modes.toggles, c.toggles);
    if (c.toggles > 0) {
      EXPECT_EQ(runs, 0) << "the press that toggles does not end the page";
    }
    Feed(InputEventKind::PadButtonUp, c.button);
    ScenarioPlay().advance.inputLockTime = 0.0;
    Frame();
  }
  // Pressed again, it toggles again.
  modes.toggles = 0;
  menus.top_menu = false;
  for (int press = 0; press < 2; ++press) {
    Feed(InputEventKind::PadButtonDown, 3);
    Frame();
    Feed(InputEventKind::PadButtonUp, 3);
    Frame();
  }
  EXPECT_EQ(modes.toggles, 2);
  Feed(InputEventKind::PadRemoved);
  Frame();
}

// The pad buttons of the cancel (which hides the message window) and of the skip toggle come from
// the settings file's section "custom"; without values the buttons are 1 and 3.
TEST_F(ProcessUpdateTest, TheSettingsMapThePadButtonsOfTheCancelAndTheSkipToggle) {
  struct Modes : NullSkipAuto {
    void ToggleSkipMode() override { ++toggles; }
    int toggles = 0;
  } modes;
  ScenarioServices().skipAuto.Use(&modes);
  struct Case {
    const char* settings;
    int button;
    bool hides;
    bool toggles;
  };
  const Case cases[] = {
      {"", 1, true, false},
      {"", 3, false, true},
      {"", 5, false, false},
      {"[custom]\nPadCancel=dword:5\nPadSkipToggle=dword:6\n", 5, true, false},
      {"[custom]\nPadCancel=dword:5\nPadSkipToggle=dword:6\n", 1, false, false},
      {"[custom]\nPadCancel=dword:5\nPadSkipToggle=dword:6\n", 6, false, true},
      {"[custom]\nPadCancel=dword:200\n", 1, false, false},         // beyond 127: no button
      {"[custom]\nPadCancel=dword:4294967295\n", 1, false, false},  // -1: no button
  };
  Feed(InputEventKind::PadAdded, static_cast<int>(sorvane::platform::PadKind::XInput));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.settings << " button " << c.button);
    sorvane::settings::SettingsStore store;
    ASSERT_TRUE(store.Parse(c.settings).ok());
    sorvane::settings::KeyCustomValues().Read(store);
    modes.toggles = 0;
    ShowWaitingPage();
    Feed(InputEventKind::PadButtonDown, c.button);
    Frame();
    EXPECT_EQ(CurrentPage().state != kWindowShown, c.hides);
    EXPECT_EQ(modes.toggles, c.toggles ? 1 : 0);
    Feed(InputEventKind::PadButtonUp, c.button);
    Frame();
  }
  sorvane::settings::KeyCustomValues().Read(sorvane::settings::SettingsStore{});
  Feed(InputEventKind::PadRemoved);
  Frame();
}

// The pad values the settings file documents, read from its text and pressed on a waiting page with
// the real skip test: -1 is no button (and the file's next line still counts), a value outside
// 0..127 is logged and no button, and a cancel on a button the page keeps (the advance's 0 and 3,
// the held skip's 2) or on the skip toggle's button does what that button does, logged once.
TEST_F(ProcessUpdateTest, ThePadMapAsTheSettingsFileDocumentsIt) {
  struct Modes : SkipAutoModes {
    void ToggleSkipMode() override { ++toggles; }
    int toggles = 0;
  } modes;
  ScenarioServices().skipAuto.Use(&modes);
  enum Effect { kNothing, kHides, kEndsPage, kToggles };
  struct Case {
    const char* settings;
    int button;
    Effect effect;
    const char* logged;  // empty: nothing logged
  };
  const Case cases[] = {
      {"", 1, kHides, ""},
      {"PadCancel=dword:5\n", 5, kHides, ""},
      {"PadCancel=dword:127\n", 127, kHides, ""},
      {"PadCancel=dword:-1\nPadSkipToggle=dword:6\n", 1, kNothing, ""},
      {"PadCancel=dword:-1\nPadSkipToggle=dword:6\n", 6, kToggles, ""},
      {"PadCancel=dword:128\n", 1, kNothing, "PadCancel is 128, not a pad button"},
      {"PadCancel=dword:-7\n", 1, kNothing, "PadCancel is -7, not a pad button"},
      {"PadCancel=dword:2\n", 2, kEndsPage, "PadCancel is 2, the held skip's button"},
      {"PadCancel=dword:0\n", 0, kEndsPage, "PadCancel is 0, a page advance's button"},
      {"PadCancel=dword:3\nPadSkipToggle=dword:-1\n", 3, kEndsPage, "PadCancel is 3, a page advance's button"},
      {"PadCancel=dword:6\nPadSkipToggle=dword:6\n", 6, kToggles, "PadCancel is 6, PadSkipToggle's button too"},
  };
  Feed(InputEventKind::PadAdded, static_cast<int>(sorvane::platform::PadKind::XInput));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.settings << "button " << c.button);
    sorvane::settings::SettingsStore store;
    ASSERT_TRUE(store.Parse(std::string("[custom]\n") + c.settings).ok());
    std::string log;
    const int listener = sorvane::AddLogListener([&log](std::string_view t) { log += t; });
    sorvane::settings::KeyCustomValues().Read(store);
    sorvane::RemoveLogListener(listener);
    if (*c.logged == '\0')
      EXPECT_EQ(log, "");
    else
      EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    modes.toggles = 0;
    runs = 0;
    ShowWaitingPage();
    Feed(InputEventKind::PadButtonDown, c.button);
    Frame();
    EXPECT_EQ(runs > 0, c.effect == kEndsPage) << "the page ended";
    if (c.effect != kEndsPage) {
      EXPECT_EQ(CurrentPage().state != kWindowShown, c.effect == kHides);
    }
    EXPECT_EQ(modes.toggles, c.effect == kToggles ? 1 : 0);
    Feed(InputEventKind::PadButtonUp, c.button);
    Frame();
  }
  sorvane::settings::KeyCustomValues().Read(sorvane::settings::SettingsStore{});
  Feed(InputEventKind::PadRemoved);
  Frame();
}

// While the black screen disguise is shown the process refuses every window message at once (no
// link key, no hover); the disguise is asked, not a stand-in that logs on the first key.
TEST_F(ProcessUpdateTest, TheBlackScreenDisguiseRefusesEveryWindowMessage) {
  struct : NullLinks {
    void LinkKey(int key) override { keys.push_back(key); }
    void LinkHover(int, int) override { ++hovers; }
    std::vector<int> keys;
    int hovers = 0;
  } links;
  ScenarioServices().links.Use(&links);
  ScriptMenuService menus;
  ScenarioServices().menus.Use(&menus);
  struct : NullBacklog {
    bool IsOpen() override { return false; }
  } backlog;  // closed: the links hear the messages
  ScenarioServices().backlog.Use(&backlog);
  std::string log;
  const int listener = sorvane::AddLogListener([&log](std::string_view t) { log += t; });
  StartScenarioShellCommands();  // the scenario hears the disguise start and end
  NoteDisguise(true, true);

  EXPECT_EQ(ScriptProcessWindowMessage(process, nullptr, WM_KEYDOWN, 13, 0), 1);
  EXPECT_EQ(ScriptProcessWindowMessage(process, nullptr, 0x0200, 0, 0), 1);  // the mouse moved
  EXPECT_TRUE(links.keys.empty());
  EXPECT_EQ(links.hovers, 0);
  NoteDisguise(true, false);  // another kind of disguise
  EXPECT_EQ(ScriptProcessWindowMessage(process, nullptr, WM_KEYDOWN, 13, 0), 0);
  EXPECT_EQ(links.keys, std::vector<int>{13});
  // Without a disguise, nothing is refused.
  NoteDisguise(false, false);
  EXPECT_EQ(ScriptProcessWindowMessage(process, nullptr, WM_KEYDOWN, 27, 0), 0);
  EXPECT_EQ(links.keys, (std::vector<int>{13, 27}));
  EXPECT_EQ(log.find(" in this run"), std::string::npos) << log;
  StopScenarioShellCommands();
  sorvane::RemoveLogListener(listener);
  ScenarioServices().backlog.Use(nullptr);
  ScenarioServices().menus.Use(nullptr);
  ScenarioServices().links.Use(nullptr);
}

// The links lie under an open backlog: none of the window messages that move, decide or cancel
// them reaches the link choice until the backlog has closed; nor while the interface lock is set.
TEST_F(ProcessUpdateTest, AnOpenBacklogOrTheInterfaceLockKeepsTheWindowMessagesFromTheLinks) {
  struct : NullLinks {
    bool LinkChoiceOpen() override { return true; }
    void LinkKey(int) override { ++reached; }
    void LinkHover(int, int) override { ++reached; }
    void DecideFocusedLink() override { ++reached; }
    void LinkWheel(int) override { ++reached; }
    int reached = 0;
  } links;
  struct : NullBacklog {
    bool IsOpen() override { return open; }
    bool open = true;
  } backlog;
  ScenarioServices().links.Use(&links);
  ScenarioServices().backlog.Use(&backlog);
  const std::pair<UINT, WPARAM> messages[] = {{WM_KEYDOWN, 13},    {WM_KEYDOWN, 38},    {WM_MOUSEMOVE, 0},
                                              {WM_LBUTTONDOWN, 0}, {WM_RBUTTONDOWN, 0}, {WM_MOUSEWHEEL, 0x00780000}};
  for (const bool open : {true, false}) {
    backlog.open = open;
    links.reached = 0;
    for (const auto& [message, wparam] : messages) ScriptProcessWindowMessage(process, nullptr, message, wparam, 0);
    EXPECT_EQ(links.reached, open ? 0 : 6) << (open ? "open" : "closed");
  }
  SetSystemFlag(kFlagInterfaceLock, true);
  links.reached = 0;
  for (const auto& [message, wparam] : messages) ScriptProcessWindowMessage(process, nullptr, message, wparam, 0);
  EXPECT_EQ(links.reached, 0) << "locked";
  SetSystemFlag(kFlagInterfaceLock, false);
  ScenarioServices().backlog.Use(nullptr);
  ScenarioServices().links.Use(nullptr);
}

// Skipping ends a waiting page and runs the script on in the same frame; a left button pressed in
// that frame (off the screen, so that it advanced nothing) is not a press for what the script shows
// next.
TEST_F(ProcessUpdateTest, APageSkippedOverLeavesTheScriptNoLeftButtonPress) {
  SkipAutoModes modes;
  ScenarioServices().skipAuto.Use(&modes);
  bool pressed_at_run = false;
  runner.on_run = [&] {
    pressed_at_run = in().MouseButtonTrigger(0);
    ScenarioPlay().page.pageWait = 1;
  };
  SetSystemFlag(kFlagSkipRequest, true);
  Frame();  // skipping starts; no page waits yet, so the script queues one
  ASSERT_TRUE(modes.IsSkipping());
  runs = 0;
  Feed(InputEventKind::MouseMove, 0, 0, -40, -40);
  Feed(InputEventKind::MouseButtonDown, 0);
  Frame();
  EXPECT_EQ(runs, 1);  // skipping ended the page
  EXPECT_FALSE(pressed_at_run);
  EXPECT_TRUE(in().MouseButtonDown(0));  // still held
  Feed(InputEventKind::MouseButtonUp, 0);
  SetSystemFlag(kFlagSkipRequest, false);
  Frame();
  ScenarioServices().skipAuto.Use(nullptr);
}

// A restart the script asked for is made when the update ends; not when the script failed after
// asking: the scenario stays stopped on the error, and the run that ends so fails.
TEST_F(ProcessUpdateTest, ARestartAskedForBeforeAScriptErrorIsNotMade) {
  std::string logged;
  const int listener = sorvane::AddLogListener([&](std::string_view text) { logged.append(text); });
  for (const bool fails : {true, false}) {
    SCOPED_TRACE(fails ? "an error after the request" : "no error");
    runner.runs = runner.restarts = 0;
    logged.clear();
    runner.on_run = [fails] {
      ScenarioPlay().restartRequested = 1;
      ScriptErrorCount = fails ? 1 : 0;
      EXPECT_EQ(::RunScript(), !fails);  // the engine's own verdict on the step (no script is up)
      ScenarioPlay().page.pageWait = 1;
    };
    ShowWaitingPage();
    Feed(InputEventKind::MouseWheel, 0, -DIApplication::kWheelNotch);
    Frame();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(runner.restarts, fails ? 0 : 1);
    EXPECT_EQ(ScenarioStoppedOnError(), fails);
    EXPECT_FALSE(ScenarioPlay().restartRequested);
    EXPECT_EQ(logged.find("the restart the script asked for is not made") != std::string::npos, fails) << logged;
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(runner.restarts, fails ? 0 : 1);
  }
  ScriptErrorCount = 0;
  sorvane::RemoveLogListener(listener);
}

}  // namespace
