// Skip and auto modes: the transitions of the mode words as one table (toggles, the Ctrl latch, an
// unread page, the locks), the window-menu availability, the auto countdown of a page, a playing
// voice holding an auto page, and the mode patterns of the enter cursor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adv/choice/select_menu.h"
#include "adv/commands/page_commands.h"
#include "adv/engine/script_process.h"
#include "adv/menus/script_menu.h"
#include "adv/process/page_wait.h"
#include "adv/process/script_process_frame.h"
#include "adv/process/system_flags.h"
#include "adv/skip/mode_pattern_sprite.h"
#include "adv/skip/skip_auto_modes.h"
#include "app/shell/messages.h"
#include "app/shell/window_activity.h"
#include "device/input/di_application.h"
#include "page_test_support.h"
#include "platform/input/dik_codes.h"
#include "script_process_fixture.h"

namespace {

// Answers the read check of the page from a plain flag. It starts false, so a page counts as read
// unless a case says otherwise, and a skip toggle is then not turned down for an unread page.
struct ReadRecords : NullSaveRecords {
  bool PageUnread() override { return unread; }
  bool unread = false;
};
// Holds the opposite of what the interface asks: tests set `script_menu_open`, and the query
// answers whether the menus are closed. The default therefore reports closed, the state in which
// the toggles work.
struct SkipAutoMenus : NullMenus {
  bool ScriptMenusClosed() override { return !script_menu_open; }
  bool script_menu_open = false;
};
// `Close` clears the same flag a test sets, so a test can open the backlog, act on the modes and
// read from `open` whether they closed it.
struct Backlog : NullBacklog {
  bool IsOpen() override { return open; }
  void Close() override { open = false; }
  bool open = false;
};
// One flag answers both voice queries, so this fake cannot tell the first voice from the others.
// `ReleaseAllVoiceSounds` only counts and does not clear `playing`; a test ends the voice by
// setting the flag itself.
struct Voices : NullVoices {
  bool IsAnyVoicePlaying() override { return playing; }
  bool IsFirstVoicePlaying() override { return playing; }
  void ReleaseAllVoiceSounds() override { ++releases; }
  bool playing = false;
  int releases = 0;
};

// Puts one real `SkipAutoModes` among fake services. Tests set the fakes' fields, drive the modes
// directly or through the page code, and read the result back from the system flags.
class SkipAutoTest : public PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    // The services are handed the addresses of fixture members, so changing a field such as
    // `voices.playing` in the middle of a test changes the next answer without registering
    // anything again.
    ScenarioServices().skipAuto.Use(&modes);
    ScenarioServices().saveRecords.Use(&records);
    ScenarioServices().menus.Use(&menus);
    ScenarioServices().backlog.Use(&backlog);
    ScenarioServices().voices.Use(&voices);
    ClearKeys();
  }
  // The input object is a singleton that outlives the fixture, so a key or button left down here
  // would still be held in the next test.
  void TearDown() override {
    ClearKeys();
    PageFixture::TearDown();
  }
  // Clears the previous key states along with the current ones, so no leftover pair of the two can
  // look like a key that has just changed.
  static void ClearKeys() {
    DIApplication& in = DIApplication::Instance();
    std::fill(std::begin(in.keyState), std::end(in.keyState), 0);
    std::fill(std::begin(in.prevKeyState), std::end(in.prevKeyState), 0);
    std::fill(std::begin(in.padButton), std::end(in.padButton), 0);
  }

  SkipAutoModes modes;
  ReadRecords records;
  SkipAutoMenus menus;
  Backlog backlog;
  Voices voices;
};

// The mode words a case starts from and ends with.
struct ModeFlags {
  // The zero defaults let a case write `{}` for all modes off. In the tables the order is auto,
  // request, skipping: `{0, 1, 0}` is a skip that was asked for but is not in effect.
  int autoMode = 0, request = 0, skipping = 0;
  bool operator==(const ModeFlags&) const = default;
};
// Lets a failed `EXPECT_EQ` print the three words by name. It has to stay in the namespace of
// `ModeFlags`, where argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& o, const ModeFlags& m) {
  return o << "{auto " << m.autoMode << ", request " << m.request << ", skipping " << m.skipping << "}";
}

// `Frame` is one call of `UpdateSkipping`. `FrameAfterCtrlRelease` is three calls, with Ctrl held,
// let go and held again.
enum class Event { ToggleSkip, ToggleAuto, Frame, FrameAfterCtrlRelease };

// Each row sets the mode words and conditions, fires one event and compares all three words. The
// request and the skipping word are separate: turning auto on takes `{0, 1, 1}` to `{1, 0, 1}`,
// because the toggle drops the request while the skipping word stays set. Most rows are
// positional, so a new condition belongs at the end of the struct; inserted earlier, it would
// shift the values of the existing rows.
TEST_F(SkipAutoTest, ModeTransitions) {
  struct Case {
    const char* name;
    ModeFlags from;
    Event event;
    ModeFlags to;
    // Conditions of the case.
    bool unread = false;
    // Value of the MsgSkipUnseen setting. It matters together with `unread`: with 1 the toggle on
    // an unread page gives `{0, 1, 1}`, with 0 it gives `{0, 0, 0}`.
    int skip_unseen = 0;
    bool ctrl = false;
    // While the latch is set, a held Ctrl does not skip. An update that finds Ctrl up clears it.
    bool latch = false;
    // The interface lock blocks the effect and not the request: a toggle under it ends at `{0, 1,
    // 0}`.
    bool lock = false;
    // Goes to `kFlagSkipOff4`. The request outlives it: `{0, 1, 1}` becomes `{0, 1, 0}`.
    bool forbidden = false;
    bool script_menu = false;
    bool inactive = false;  // the game window is not the active window
    // Matters only together with `inactive`: there a request stops skipping with 1 and goes on
    // skipping with 0. A held Ctrl is ignored in an inactive window even with 0.
    int pause_inactive = 0;
  } const cases[] = {
      {"F3 on a read page turns skip on", {}, Event::ToggleSkip, {0, 1, 1}},
      {"F3 again turns it off", {0, 1, 1}, Event::ToggleSkip, {0, 0, 0}},
      {"F3 on an unread page leaves skip off", {}, Event::ToggleSkip, {0, 0, 0}, true},
      {"F3 on an unread page with MsgSkipUnseen skips", {}, Event::ToggleSkip, {0, 1, 1}, true, 1},
      {"an unread page turns a running skip off", {0, 1, 1}, Event::ToggleSkip, {0, 0, 0}, true},
      {"skip turns auto off", {1, 0, 0}, Event::ToggleSkip, {0, 1, 1}},
      {"auto turns the skip request off", {0, 1, 1}, Event::ToggleAuto, {1, 0, 1}},
      {"F4 again turns auto off", {1, 0, 0}, Event::ToggleAuto, {0, 0, 0}},
      {"an open script menu refuses skip",
       {},
       Event::ToggleSkip,
       {0, 0, 0},
       false,
       0,
       false,
       false,
       false,
       false,
       true},
      {"an open script menu refuses auto",
       {1, 0, 0},
       Event::ToggleAuto,
       {0, 0, 0},
       false,
       0,
       false,
       false,
       false,
       false,
       true},
      {"the lock keeps the toggle from skipping", {}, Event::ToggleSkip, {0, 1, 0}, false, 0, false, false, true},
      {"a frame with the request skips", {0, 1, 0}, Event::Frame, {0, 1, 1}},
      {"a held Ctrl skips", {}, Event::Frame, {0, 0, 1}, false, 0, true},
      {"a held Ctrl under the latch does not", {}, Event::Frame, {0, 0, 0}, false, 0, true, true},
      {"after Ctrl was let go the latch is gone", {}, Event::FrameAfterCtrlRelease, {0, 0, 1}, false, 0, true, true},
      {"the lock stops a held Ctrl", {}, Event::Frame, {0, 0, 0}, false, 0, true, false, true},
      {"skip forbidden stops the request", {0, 1, 1}, Event::Frame, {0, 1, 0}, false, 0, false, false, false, true},
      {"nothing held: no skipping", {0, 0, 1}, Event::Frame, {0, 0, 0}},
      {.name = "an inactive window with PauseInactive stops the request",
       .from = {0, 1, 1},
       .event = Event::Frame,
       .to = {0, 1, 0},
       .inactive = true,
       .pause_inactive = 1},
      {.name = "an inactive window without PauseInactive keeps skipping",
       .from = {0, 1, 0},
       .event = Event::Frame,
       .to = {0, 1, 1},
       .inactive = true},
      {.name = "a held Ctrl does not skip in an inactive window",
       .from = {},
       .event = Event::Frame,
       .to = {0, 0, 0},
       .ctrl = true,
       .inactive = true},
  };
  // Flags, settings, keys and window activity are shared by all the rows, so each pass clears or
  // rewrites them first; otherwise a row would depend on the one before it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearKeys();
    ResetSystemFlags();
    SetSetting("MsgSkipUnseen", static_cast<DWORD>(c.skip_unseen));
    SetSetting("PauseInactive", static_cast<DWORD>(c.pause_inactive));
    // The reset comes before the deactivation. The other way round it would undo the inactive
    // state the row asks for.
    ResetWindowActivity();
    if (c.inactive) NoteWindowActivation(false);
    records.unread = c.unread;
    menus.script_menu_open = c.script_menu;
    SetSystemFlag(kFlagAutoMode, c.from.autoMode);
    SetSystemFlag(kFlagSkipRequest, c.from.request);
    SetSystemFlag(kFlagSkipping, c.from.skipping);
    SetSystemFlag(kFlagCtrlLatch, c.latch);
    SetSystemFlag(kFlagInterfaceLock, c.lock);
    SetSystemFlag(kFlagSkipOff4, c.forbidden);
    DIApplication& in = DIApplication::Instance();
    // Written straight into the key state. Nothing in this test polls the device, so the key stays
    // down until the test changes it.
    if (c.ctrl) in.keyState[DIK_LCONTROL] = DIApplication::kDown;
    switch (c.event) {
      case Event::ToggleSkip:
        modes.ToggleSkipMode();
        break;
      case Event::ToggleAuto:
        modes.ToggleAutoMode();
        break;
      case Event::Frame:
        modes.UpdateSkipping();
        break;
      case Event::FrameAfterCtrlRelease:
        // The latch is still set here, so this update must not skip. The second update sees Ctrl
        // up and drops the latch, and the third sees a fresh press and skips, ending at `{0, 0,
        // 1}`. A single `Frame` from the same start ends at `{0, 0, 0}`.
        modes.UpdateSkipping();
        in.keyState[DIK_LCONTROL] = 0;
        modes.UpdateSkipping();
        EXPECT_FALSE(GetSystemFlag(kFlagCtrlLatch));
        in.keyState[DIK_LCONTROL] = DIApplication::kDown;
        modes.UpdateSkipping();
        break;
    }
    const ModeFlags now{SystemFlagValue(kFlagAutoMode), SystemFlagValue(kFlagSkipRequest),
                        SystemFlagValue(kFlagSkipping)};
    EXPECT_EQ(now, c.to);
  }
  // The last row leaves the window inactive. This state is global, so it is put back for the tests
  // that follow.
  ResetWindowActivity();
  SetSetting("PauseInactive", 0);
  FramesSuspended = false;
}

// `UpdateSkipping` returns whether the skipping state changed, not whether skipping is on:
// pressing gives true, holding gives false, letting go gives true. No request is set, so skipping
// ends with the button.
TEST_F(SkipAutoTest, TheSkipKeyAndPadButtonSkipForTheFrameOnly) {
  DIApplication& in = DIApplication::Instance();
  in.padButton[2] = DIApplication::kDown;
  EXPECT_TRUE(modes.UpdateSkipping());  // a change
  EXPECT_TRUE(modes.IsSkipping());
  EXPECT_FALSE(modes.UpdateSkipping());
  in.padButton[2] = 0;
  EXPECT_TRUE(modes.UpdateSkipping());
  EXPECT_FALSE(modes.IsSkipping());
}

// A choice and the curtain end skipping in the frame they come in, not at the next frame's skip
// test; with MsgSkipLowCancel they leave it running. A choice also ends auto mode.
TEST_F(SkipAutoTest, AChoiceAndTheCurtainEndSkippingAtOnce) {
  ScriptMenus().metricsRead = true;
  // Only two of the sixteen entries are given; the language fills the other fourteen with null
  // pointers.
  const char* const options[16] = {"Yes", "No"};
  struct Case {
    const char* name;
    bool choice;
    int low_cancel;
    ModeFlags to;
  } const cases[] = {
      {"a choice", true, 0, {0, 0, 0}},
      {"a choice under MsgSkipLowCancel", true, 1, {1, 1, 1}},
      {"the curtain", false, 0, {1, 0, 0}},
      {"the curtain under MsgSkipLowCancel", false, 1, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetSetting("MsgSkipLowCancel", static_cast<DWORD>(c.low_cancel));
    // Both words are set directly because the toggles cannot leave them on together: each one
    // clears the other's. Every case thus starts from `{1, 1, 1}` once `UpdateSkipping` has turned
    // the request into skipping.
    SetSystemFlag(kFlagAutoMode, true);
    SetSystemFlag(kFlagSkipRequest, true);
    modes.UpdateSkipping();
    ASSERT_TRUE(modes.IsSkipping());
    if (c.choice)
      CmdSelect(1, false, 0, options);
    else
      CmdCurtain(true, 0.5);
    // Read with no `UpdateSkipping` in between, so the words show what the command itself did.
    const ModeFlags now{SystemFlagValue(kFlagAutoMode), SystemFlagValue(kFlagSkipRequest),
                        SystemFlagValue(kFlagSkipping)};
    EXPECT_EQ(now, c.to);
    EXPECT_EQ(modes.IsSkipping(), c.to.skipping != 0);
    // Clears the menus a choice makes, so the next case does not start with them.
    ResetSelectMenus();
    script_menus::DestroyAll();
  }
  SetSetting("MsgSkipLowCancel", 0);
}

TEST_F(SkipAutoTest, TheCommandsAreAvailableOnlyOnTheScenarioWithNothingInTheWay) {
  EXPECT_FALSE(modes.CanAuto());  // no script process on top
  EXPECT_FALSE(modes.CanSkip());
  // Constructing the process is enough to put it on top: both commands become available with no
  // further call.
  CScriptProcess process;
  EXPECT_TRUE(modes.CanAuto());
  EXPECT_TRUE(modes.CanSkip());
  backlog.open = true;
  EXPECT_FALSE(modes.CanAuto());
  EXPECT_FALSE(modes.CanSkip());
  backlog.open = false;
  // This flag takes away skip alone, while an open backlog takes away both commands.
  SetSystemFlag(kFlagSkipOff4, true);
  EXPECT_TRUE(modes.CanAuto());
  EXPECT_FALSE(modes.CanSkip());
  SetSystemFlag(kFlagSkipOff4, false);
  SetSystemFlag(kFlagInterfaceLock, true);
  EXPECT_FALSE(modes.CanAuto());
  SetSystemFlag(kFlagAutoMode, true);  // a running mode can always be switched off
  EXPECT_TRUE(modes.CanAuto());
}

// The toggle does not depend on `CanAuto`: there is no script process here and the backlog is
// open, yet auto mode comes on.
TEST_F(SkipAutoTest, AutoClosesTheBacklog) {
  backlog.open = true;
  modes.ToggleAutoMode();
  EXPECT_TRUE(modes.IsAutoMode());
  EXPECT_FALSE(backlog.open);
}

// `SetPageCountdown` takes seconds and leaves milliseconds in the page, so 2.0 becomes 2000. In
// auto mode a playing voice sets the text's own wait aside: 5000 still gives the interval of 1000.
// Without a voice, a text wait of 2400 is used in full, and 0 falls back to 1000.
TEST_F(SkipAutoTest, TheAutoCountdownOfAPage) {
  // r: the reveal time still to come; the page's accumulated auto wait.
  struct Case {
    const char* name;
    double wait;
    bool auto_mode;
    bool voice;
    int no_voice_to_skip;
    std::uint32_t auto_wait;
    std::uint32_t expected;
  } const cases[] = {
      {"a fixed wait, no auto mode", 2.0, false, false, 0, 0, 2000},
      {"no wait, no auto mode: none", 0.0, false, false, 0, 0, 0},
      {"auto, a voice playing: the interval", 0.0, true, true, 0, 5000, 1000},
      {"auto, no voice: the interval", 0.0, true, false, 0, 0, 1000},
      {"auto, a long text's auto wait", 0.0, true, false, 0, 2400, 2400},
      {"auto, no voice, MsgAutoNoVoiceToSkip", 0.0, true, false, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetSystemFlags();
    SetSystemFlag(kFlagAutoMode, c.auto_mode);
    SetSetting("MsgAutoNoVoiceToSkip", static_cast<DWORD>(c.no_voice_to_skip));
    voices.playing = c.voice;
    // No reveal time is left to come, so the expected numbers hold the waits alone.
    MessageText().queueTime = 0.0;
    MessageText().autoWait = c.auto_wait;
    // Neighbouring cases can expect the same number, such as 1000, so the old countdown is cleared
    // and cannot pass for a new one.
    ScenarioPlay().page.waitTimeMs = 0;
    SetPageCountdown(c.wait);
    EXPECT_EQ(ScenarioPlay().page.waitTimeMs, c.expected);
  }
}

// A run of the script is the sign that the page is over. The voice first plays for 90 frames,
// three seconds and far longer than the one-second countdown, and the script must not run. Once it
// ends, the full countdown has to pass.
TEST_F(SkipAutoTest, APlayingVoiceHoldsAnAutoPageUntilItEnds) {
  CScriptProcess process;
  fake_script_runner_t runner;
  ScriptRunnerSlot().Use(&runner);
  // A reference and not a copy, so the loop below sees the count change as the process updates.
  const int& runs = runner.runs;
  SetSystemFlag(kFlagAutoMode, true);
  ScenarioPlay().page.pageWait = 1;
  CurrentPage().state = kWindowShown;
  CurrentPage().lineCount = 1;
  MessageText().textComplete = true;
  voices.playing = true;
  const double step = 1.0 / 30.0;
  ScriptProcessUpdate(process, step);  // the page stops waiting for a click: the countdown starts
  EXPECT_EQ(ScenarioPlay().page.waitTimeMs, 1000u);
  for (int i = 0; i < 90; ++i) ScriptProcessUpdate(process, step);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(ScenarioPlay().page.waitTimeMs, 1000u);  // held, not counting
  voices.playing = false;
  int frames = 0;
  // The limit of 100 frames lets the test fail instead of hanging if the script is never run.
  while (runs == 0 && frames < 100) {
    ScriptProcessUpdate(process, step);
    ++frames;
  }
  EXPECT_GE(voices.releases, 1);
  // 1000 ms at 1/30 s a frame is 30 frames; the 31st leaves room for rounding. Fewer than 30 would
  // mean that time was counted while the voice played.
  EXPECT_GE(frames, 30);
  EXPECT_LE(frames, 31);
  // The runner is a local object, so the slot must let go of it before the test returns.
  ScriptRunnerSlot().Use(nullptr);
}

// A cursor sprite that records the patterns it is asked to play.
struct PatternSprite : ModePatternSprite {
  std::string CurrentPattern() const override { return pattern; }
  void StartPattern(const char* name, int mode) override {
    pattern = name;
    started.push_back(name);
    play_mode = mode;
  }
  // Recorded with a leading "=", so `started` tells a switch from a start, which records the bare
  // name.
  void SwitchPattern(const char* name) override {
    pattern = name;
    started.push_back(std::string("=") + name);
  }
  void SetFrameHook(std::function<void()> hook) override { frame_hook = std::move(hook); }
  void SetEndHook(std::function<void()> hook) override { end_hook = std::move(hook); }
  bool Visible() const override { return visible; }
  void SetPatternVisible(bool v) override { visible = v; }
  // The pattern plays to its end.
  void End() {
    // Calls a copy, because the hook may replace or clear `end_hook` while it runs, and that would
    // destroy the function being executed.
    if (auto hook = end_hook) hook();
  }

  std::string pattern;
  std::vector<std::string> started;
  int play_mode = 0;
  bool visible = true;
  std::function<void()> frame_hook, end_hook;
};

// The sprite source is a lambda without captures, so it reaches the test's local sprite through
// this pointer.
PatternSprite* g_sprite = nullptr;

// Walks the cursor through a whole auto mode and into skip. The test plays the sprite's part:
// `End` stands for a pattern reaching its end and `frame_hook` for a frame passing. A beginning
// leads into the running pattern, and an ending leads back to the standard one.
TEST_F(SkipAutoTest, TheEnterCursorShowsTheModeStartingRunningAndEnding) {
  PatternSprite sprite;
  g_sprite = &sprite;
  modes.SetSpriteSource([]() -> ModePatternSprite* { return g_sprite; });
  SetSetting("MsgSkipUnseen", 1);

  sprite.end_hook = [] {};  // a hook left from an earlier pattern
  modes.ShowModeEnd();      // no pattern yet: the standard one, with no end hook
  EXPECT_EQ(sprite.pattern, "STANDARD");
  EXPECT_FALSE(sprite.end_hook);
  modes.ToggleAutoMode();
  EXPECT_EQ(sprite.pattern, "AUTO_BEGIN");
  EXPECT_EQ(sprite.play_mode, 25);
  // The proof is in the list below: AUTO_BEGIN appears there once, though it was asked for twice.
  modes.ShowModeBegin();  // already beginning: not restarted
  sprite.End();
  EXPECT_EQ(sprite.pattern, "AUTO");
  EXPECT_FALSE(sprite.end_hook);
  // No toggle is called here, so only the frame hook can notice the change and start AUTO_END.
  SetSystemFlag(kFlagAutoMode, false);  // a flag change is seen by the per-frame watcher
  sprite.frame_hook();
  EXPECT_EQ(sprite.pattern, "AUTO_END");
  sprite.End();
  EXPECT_EQ(sprite.pattern, "STANDARD");
  modes.ToggleSkipMode();
  EXPECT_EQ(sprite.pattern, "SKIP_BEGIN");
  // The entries with "=" were entered by a switch when the pattern before them ended; the others
  // were started afresh.
  const std::vector<std::string> expected = {"STANDARD", "AUTO_BEGIN", "=AUTO", "AUTO_END", "=STANDARD", "SKIP_BEGIN"};
  EXPECT_EQ(sprite.started, expected);

  // This toggle turns skip off, which would otherwise change the pattern. With the cursor hidden,
  // SKIP_BEGIN stays.
  sprite.visible = false;  // a hidden cursor shows no mode
  modes.ToggleSkipMode();
  EXPECT_EQ(sprite.pattern, "SKIP_BEGIN");
  // The sprite is about to go out of scope while `modes` lives on in the fixture, so its source
  // must give null from here on.
  g_sprite = nullptr;
}

}  // namespace
