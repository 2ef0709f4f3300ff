#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/settings/main_settings.h"
#include "app/shell/dialog_box.h"
#include "app/shell/frame.h"
#include "app/shell/main_loop.h"
#include "app/shell/messages.h"
#include "app/shell/options.h"
#include "app/shell/process.h"
#include "app/shell/screen_geometry.h"
#include "app/shell/shell_services.h"
#include "app/shell/typed_word.h"
#include "app/shell/window_activity.h"
#include "core/scene/core.h"
#include "core/scene/core_stack.h"

namespace {

// Shared by the test processes because a destructor has to be able to write to it after the test
// has let go of the object. It outlives a test, so the fixture empties it first.
std::vector<std::string> trace;

// Constructing one is enough to put it on top of the stack, which is why the tests call new and
// often drop the pointer. Release, and not delete, gives it up.
struct TestProcess : CProcess {
  explicit TestProcess(const char* name, int result = 0) : CProcess(name), result(result) {}
  ~TestProcess() override { trace.push_back(name() + ":destroyed"); }
  int Update(double dt) override {
    // std::to_string prints a double with six decimals, so a step of 0.25 is recorded as
    // "0.250000" and the expected strings must be spelled that way.
    trace.push_back(name() + ":update:" + std::to_string(dt));
    // The callback may release this very process. The return below still reads a member, so the
    // caller has to keep the object alive until Update is over.
    if (on_update) on_update();
    return result;
  }
  int Draw() override {
    trace.push_back(name() + ":draw");
    return 0;
  }
  // What Update returns: with 0 the stack stops at this process, with 1 it goes on to update the
  // one below.
  int result;
  std::function<void()> on_update;
};

// A frame device and a scenario that write down what the frame asks of them.
struct RecordingDevice : shell::NullFrameDevice {
  // Must be set before the device is put into its slot, as the methods use it unchecked. The
  // scenario shares the same list, so the entries of both stand in one order.
  std::vector<std::string>* order = nullptr;
  int cleared = 0;
  void PollInput() override { order->push_back("input"); }
  bool BeginScene() override {
    order->push_back("begin");
    return true;
  }
  void ClearBlack() override {
    ++cleared;
    order->push_back("black");
  }
  void EndScene() override { order->push_back("end"); }
  void Present() override { order->push_back("present"); }
};

struct HoldingScenario : shell::NullFrameScenario {
  std::vector<std::string>* order = nullptr;
  // Decides between the two ways to draw: when true the top process draws, when false the screen
  // is cleared to black instead.
  bool holds = false;
  bool extra_pass = false;  // the frame marks a script sets, used up when found
  bool draw_skip = false;
  bool movie = false;  // a movie plays; its frame is written down as "movie"
  bool ScriptHoldsFrame() override { return holds; }
  bool MoviePlaying() override { return movie; }
  void MovieFrame() override { order->push_back("movie"); }
  // Reading the mark clears it in the same step, so a mark serves one pass. A plain getter would
  // leave it set for the passes after.
  bool TakeExtraPass() override { return std::exchange(extra_pass, false); }
  bool TakeDrawSkip() override { return std::exchange(draw_skip, false); }
};

// The fixture has the same name as the global function that returns the stack. Inside its tests
// the bare name means the class, so the function is written ::ProcessStack().
class ProcessStack : public ::testing::Test {
 protected:
  void SetUp() override {
    trace.clear();
    // The lists are connected before the slots are filled, so a recorder cannot be called while
    // its pointer is still null.
    device_.order = &order_;
    scenario_.order = &order_;
    shell::FrameDeviceSlot().Use(&device_);
    shell::FrameScenarioSlot().Use(&scenario_);
  }
  // Processes go first, while the recorders are still in place. The loop asks for the top anew
  // each time, since a release can destroy the process it has just returned.
  void TearDown() override {
    while (GetTopProcess()) GetTopProcess()->Release();
    // The tests add handlers that capture the fixture or their own locals by reference. Fresh
    // services drop them before those objects are gone.
    shell::FrameServices() = shell::frame_services_t{};
    shell::FrameDeviceSlot().Use(nullptr);
    shell::FrameScenarioSlot().Use(nullptr);
  }
  std::vector<std::string> order_;
  RecordingDevice device_;
  HoldingScenario scenario_;
};

// Position 0 is the top. After the three constructions the order from the top is script2, battle,
// the first Script, so position 3 is past the end and gives null. A search by name finds the copy
// nearest the top, and letter case counts.
TEST_F(ProcessStack, SearchAndReorder) {
  new TestProcess("Script");
  auto* battle = new TestProcess("Battle");
  auto* script2 = new TestProcess("Script");
  EXPECT_TRUE(IsTopProcess("Script"));
  EXPECT_FALSE(IsTopProcess("script"));
  EXPECT_EQ(FindProcess("Script"), script2);
  EXPECT_EQ(GetProcessAt(1), battle);
  EXPECT_EQ(GetProcessAt(3), nullptr);
  // Moving Battle up shifts the others without changing their order: script2 goes from position 0
  // to position 1.
  EXPECT_EQ(BringProcessToTop("Battle"), battle);
  EXPECT_EQ(GetProcessAt(1), script2);
  // A name that is not on the stack gives null and is no error.
  EXPECT_EQ(BringProcessToTop("Camp"), nullptr);
}

// The same two processes are updated twice and differ only in what the menu returns: 0 keeps
// Script still, 1 lets it be updated too, with the full step of 0.25 and not with zero.
TEST_F(ProcessStack, SystemMenuFirstAndTheProcessBelowOnRequest) {
  new TestProcess("Script");
  auto* menu = new TestProcess("SystemMenu", 0);
  shell::UpdateProcessStack(0.25);
  EXPECT_EQ(trace, (std::vector<std::string>{"SystemMenu:update:0.250000"}));
  trace.clear();
  menu->result = 1;
  BringProcessToTop("SystemMenu");
  shell::UpdateProcessStack(0.25);
  EXPECT_EQ(trace, (std::vector<std::string>{"SystemMenu:update:0.250000", "Script:update:0.250000"}));
}

TEST_F(ProcessStack, NewTopIsUpdatedAtOnceWithStepZero) {
  auto* script = new TestProcess("Script");
  // The callback creates a Title on every call, so the single Title entry in the trace also shows
  // that Script is not updated a second time in the same pass.
  script->on_update = [] { new TestProcess("Title"); };
  shell::UpdateProcessStack(0.5);
  EXPECT_EQ(trace, (std::vector<std::string>{"Script:update:0.500000", "Title:update:0.000000"}));
}

// A release from inside the process's own Update takes effect on the stack at once, but
// destruction waits until Update has returned. The process that thereby comes to the top is
// updated in the same pass with step zero.
TEST_F(ProcessStack, ProcessReleasingItselfDuringUpdateIsNotTouchedAfterwards) {
  new TestProcess("Below");
  auto* top = new TestProcess("Script");
  // The running callback is stored in the process it releases. If Release destroyed the object at
  // once, the callback would be destroyed while it executes, and "after-release" would come after
  // "Script:destroyed".
  top->on_update = [top] {
    top->Release();
    trace.push_back("after-release");
  };
  shell::UpdateProcessStack(0.1);
  EXPECT_EQ(trace, (std::vector<std::string>{"Script:update:0.100000", "after-release", "Script:destroyed",
                                             "Below:update:0.000000"}));
  EXPECT_TRUE(IsTopProcess("Below"));
}

// Being on the stack and being alive are separate. Script is held by the running update, so its
// release takes it off the stack but its destruction comes last; Below has no hold and is
// destroyed right inside its release.
TEST_F(ProcessStack, AHeldProcessLeavesTheStackWhenOnlyItsHoldsAreLeft) {
  auto* below = new TestProcess("Below");
  auto* top = new TestProcess("Script");
  top->on_update = [top, below] {
    top->Release();
    EXPECT_EQ(GetTopProcess(), below);
    // The next release of the top reaches the process below, not the held one again.
    GetTopProcess()->Release();
    EXPECT_EQ(GetTopProcess(), nullptr);
    trace.push_back("after-releases");
  };
  shell::UpdateProcessStack(0.1);
  EXPECT_EQ(trace, (std::vector<std::string>{"Script:update:0.100000", "Below:destroyed", "after-releases",
                                             "Script:destroyed"}));
  // With both processes gone no new top is left to update, so the trace ends with the destruction.
  EXPECT_TRUE(::ProcessStack().empty());
}

// Holds do not count as owners, other references do. The process has the reference it was created
// with, the one from AddRef and the hold: the first Release still leaves an owner, so it stays on
// top, and the second one takes it off.
TEST_F(ProcessStack, AProcessWithAnotherOwnerStaysWhenItsStackReferenceGoesUnderAHold) {
  auto* top = new TestProcess("Script");
  top->AddRef();
  {
    // The hold ends with this block, so the last Release below is not made under a hold.
    process_hold_t hold(top);
    top->Release();
    EXPECT_EQ(GetTopProcess(), top);
  }
  top->Release();
  EXPECT_TRUE(::ProcessStack().empty());
}

// Two draws, one on each side of the flag: the first clears to black and leaves Script alone, the
// second draws Script and does not clear. That gives one clear and one draw entry in total.
TEST_F(ProcessStack, TopDrawsOnlyWhileTheScriptHoldsAFrame) {
  new TestProcess("Script");
  shell::DrawProcessStack();
  scenario_.holds = true;
  shell::DrawProcessStack();
  EXPECT_EQ(device_.cleared, 1);
  EXPECT_EQ(trace, (std::vector<std::string>{"Script:draw"}));
}

// Frame marks a script sets while the processes update: the tick runs one more pass, with no time,
// and with the draw-skip mark that pass ends its scene once the processes are updated (nothing drawn
// or presented). Each mark is used once.
TEST_F(ProcessStack, AScriptsFrameMarksRunOneMorePassInTheTick) {
  using strings = std::vector<std::string>;
  struct Case {
    // A draw-skip mark set during an update takes effect on the pass after it, not on the one that
    // is running: in the second row the first pass still draws and presents, and the extra pass
    // ends its scene without either.
    bool extra_pass, draw_skip;
    strings trace, order;
  } const cases[] = {
      {false, false, {"Script:update:0.250000", "Script:draw"}, {"input", "begin", "end", "present"}},
      {true,
       true,
       {"Script:update:0.250000", "Script:draw", "Script:update:0.000000"},
       {"input", "begin", "end", "present", "input", "begin", "end"}},
      {true,
       false,
       {"Script:update:0.250000", "Script:draw", "Script:update:0.000000", "Script:draw"},
       {"input", "begin", "end", "present", "input", "begin", "end", "present"}},
  };
  // Without this the passes would clear to black, and the trace could not show which of them drew
  // the process.
  scenario_.holds = true;
  auto* script = new TestProcess("Script");
  for (const Case& c : cases) {
    bool first = true;
    script->on_update = [&] {
      // The marks are set by the first update alone. The extra pass updates the process again, and
      // setting them there would leave a mark behind for the check after the tick.
      if (std::exchange(first, false)) {
        scenario_.extra_pass = c.extra_pass;
        scenario_.draw_skip = c.draw_skip;
      }
    };
    trace.clear();
    order_.clear();
    shell::UpdateAndRenderFrame(0.25);
    EXPECT_EQ(trace, c.trace);
    EXPECT_EQ(order_, c.order);
    EXPECT_FALSE(scenario_.extra_pass);
    // The callback refers to locals of this turn of the loop, so it is taken away before they go
    // out of scope.
    script->on_update = nullptr;
    trace.clear();
    shell::UpdateAndRenderFrame(0.25);  // the next tick is one plain pass
    EXPECT_EQ(trace, (strings{"Script:update:0.250000", "Script:draw"}));
  }
}

// A movie the script starts in a pass has the screen from that pass on: the scene ends undrawn and
// the movie's frame is shown instead of the page, in a pass that was to draw nothing too; a movie
// started by the first pass leaves no second one. The frames after are the movie's (the sound
// pulled, then its frame) until it ends, and then plain passes again.
TEST_F(ProcessStack, AMovieHasTheScreenFromThePassThatStartsIt) {
  using strings = std::vector<std::string>;
  struct Case {
    bool draw_skip;       // the mark the tick before set
    bool extra_pass;      // the mark the first update sets
    int starting_update;  // the update of the tick (1 or 2) that starts the movie
    strings trace, order;
  } const cases[] = {
      {false, false, 1, {"Script:update:0.250000"}, {"input", "begin", "end", "movie"}},
      {true, false, 1, {"Script:update:0.250000"}, {"input", "begin", "end", "movie"}},
      {false, true, 1, {"Script:update:0.250000"}, {"input", "begin", "end", "movie"}},
      {false,
       true,
       2,
       {"Script:update:0.250000", "Script:draw", "Script:update:0.000000"},
       {"input", "begin", "overlays", "end", "present", "input", "begin", "end", "movie"}},
  };
  // This handler runs when a page is drawn, so "overlays" in the record tells the passes that drew
  // from those that ended their scene undrawn.
  shell::FrameServices().overlays.add(shell::kDrawWidgets, [this] { order_.push_back("overlays"); });
  // The movie has its own list of handlers, apart from the ones that advance sprites and planes,
  // and it runs on the ticks that belong to the movie.
  shell::FrameServices().movie_advance.add(0, [this](double) { order_.push_back("movie sound"); });
  scenario_.holds = true;
  auto* script = new TestProcess("Script");
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.draw_skip << c.extra_pass << c.starting_update);
    int updates = 0;
    script->on_update = [&] {
      // In the last row this asks for a second pass, and the update in that pass is number 2,
      // which starts the movie: a normal pass is shown first, then a scene that ends undrawn, then
      // the movie's frame.
      if (++updates == 1) scenario_.extra_pass = c.extra_pass;
      if (updates == c.starting_update) scenario_.movie = true;
    };
    // Set before the tick, so that it is the first pass that finds the mark.
    scenario_.draw_skip = c.draw_skip;
    trace.clear();
    order_.clear();
    shell::UpdateAndRenderFrame(0.25);
    EXPECT_EQ(trace, c.trace);
    EXPECT_EQ(order_, c.order);
    // Both marks have to be used up even when the movie took the place of the pass they were meant
    // for. One left over would change the first plain tick after the movie.
    EXPECT_FALSE(scenario_.extra_pass);
    EXPECT_FALSE(scenario_.draw_skip);
    script->on_update = nullptr;
    trace.clear();
    order_.clear();
    shell::UpdateAndRenderFrame(0.25);
    // While the movie plays, the tick does not update a process, poll input or open a scene.
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(order_, (strings{"movie sound", "movie"}));
    scenario_.movie = false;  // it has ended
    order_.clear();
    shell::UpdateAndRenderFrame(0.25);
    EXPECT_EQ(trace, (strings{"Script:update:0.250000", "Script:draw"}));
    EXPECT_EQ(order_, (strings{"input", "begin", "overlays", "end", "present"}));
  }
}

// Nothing is pushed on the stack, so each frame has nobody to draw and shows black. The advance
// handlers come between the input and the scene, the overlays after the clear and inside the
// scene.
TEST_F(ProcessStack, FramesOverAnEmptyStackClearToBlackInOrder) {
  std::vector<std::string>& order = order_;
  auto& s = shell::FrameServices();
  // Both pairs are added in the opposite order to the one they run in. The place is decided by the
  // constant given with the handler, not by the order of registration.
  s.advance.add(shell::kAdvancePlanes, [&](double) { order.push_back("planes"); });
  s.advance.add(shell::kAdvanceSprites, [&](double) { order.push_back("sprites"); });
  s.overlays.add(shell::kDrawCursor, [&] { order.push_back("cursor"); });
  s.overlays.add(shell::kDrawWidgets, [&] { order.push_back("widgets"); });
  for (int i = 0; i < 100; ++i) shell::UpdateAndRenderFrame(1.0 / 60);
  // Nine entries a frame over 100 frames. The size is asserted before the first nine are copied
  // out, as a shorter list would make that range invalid.
  ASSERT_EQ(order.size(), 900u);
  EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 9),
            (std::vector<std::string>{"input", "sprites", "planes", "begin", "black", "widgets", "cursor", "end",
                                      "present"}));
}

// Plays back a fixed list of times. at() throws past the end of the list, so code that reads the
// clock more often than a case allows for fails the test.
struct FakeFrameClock : shell::frame_clock_t {
  std::vector<double> readings;
  std::size_t next = 0;
  int sleeps = 0;
  double now() override { return readings.at(next++); }
  void sleep_ms(int) override { ++sleeps; }
};

// The step is measured from the previous frame's time, not from the last try, so short waits add
// up. In the last case the tries give 0, then 0.0009, both under 1/990 (about 0.00101), then
// 0.002, which is taken after two sleeps.
TEST(FrameStep, MeasuredAndClamped) {
  struct Case {
    std::vector<double> readings;
    double expected;
    int sleeps;
  };
  const Case cases[] = {
      {{1.0 + 1.0 / 60}, 1.0 / 60, 0},
      {{1.0005, 1.0015}, 0.0015, 1},     // under 1/990 s: sleep 1 ms and measure again
      {{1.2}, 1.0 / 15, 0},              // a long stall is clamped
      {{1.0, 1.0009, 1.002}, 0.002, 2},  // measured again until the minimum has passed
  };
  for (const Case& c : cases) {
    FakeFrameClock clock;
    clock.readings = c.readings;
    double last = 1.0;
    EXPECT_NEAR(shell::measure_frame_step(clock, &last), c.expected, 1e-12);
    EXPECT_EQ(clock.sleeps, c.sleeps);
    // The stored time moves to the last reading even when the step was clamped. After the stall of
    // 0.2 s the step is 1/15, and the rest of the stall is dropped instead of being carried into
    // the next frame.
    EXPECT_EQ(last, c.readings.back());
  }
}

// The scale is the smaller of width/1280 and height/720, and the picture is centred. For 1024x768
// these are 0.8 and about 1.07, so the height is 576 and the bars are (768 - 576) / 2 = 96, giving
// rows 96 to 672. The text size drops its fraction: 25 * 1.5 = 37.5 gives 37.
TEST(ScreenGeometry, LetterBoxing) {
  struct Case {
    int w, h;
    double scale;
    RECT rect;
    int text;
  };
  const Case cases[] = {
      {1280, 720, 1.0, {0, 0, 1280, 720}, 25},
      {1920, 1080, 1.5, {0, 0, 1920, 1080}, 37},
      {1024, 768, 0.8, {0, 96, 1024, 672}, 20},
      {1280, 1024, 1.0, {0, 152, 1280, 872}, 25},
  };
  for (const Case& c : cases) {
    screen_geometry_t g = compute_screen_geometry(c.w, c.h);
    EXPECT_DOUBLE_EQ(g.scale, c.scale) << c.w << "x" << c.h;
    EXPECT_EQ(g.game_rect.left, c.rect.left);
    EXPECT_EQ(g.game_rect.top, c.rect.top);
    EXPECT_EQ(g.game_rect.right, c.rect.right);
    EXPECT_EQ(g.game_rect.bottom, c.rect.bottom);
    EXPECT_EQ(g.text_size, c.text);
  }
}

TEST(TypedWord, KeepsTheLast79CharactersAndIgnoresCase) {
  // The buffer is shared by the whole program, and a null word empties it, so the test starts from
  // nothing typed.
  CheckTypedWord(nullptr);
  for (char c : std::string("xyzHello")) AppendTypedChar(c);
  // The word is compared with the end of what was typed. The buffer ends in "Hello", so "hellox"
  // does not match and "HELLO" does, whatever comes before it. Matching leaves the buffer as it
  // is; the Check call is the one that empties it.
  EXPECT_FALSE(MatchTypedWord("hellox", false));
  EXPECT_TRUE(MatchTypedWord("HELLO", false));
  EXPECT_TRUE(CheckTypedWord("hello"));
  EXPECT_FALSE(CheckTypedWord("hello"));  // the match emptied the buffer

  // With the z this makes 80 characters, one more than the buffer keeps. The b marks the oldest of
  // the 79, so a match of the whole word shows that exactly the z was lost.
  std::string word(79, 'a');
  word[0] = 'b';
  AppendTypedChar('z');
  for (char c : word) AppendTypedChar(c);
  EXPECT_TRUE(MatchTypedWord(word.c_str(), false));
  EXPECT_FALSE(MatchTypedWord(("z" + word).c_str(), false));  // the oldest was dropped
  EXPECT_FALSE(CheckTypedWord(nullptr));
  // The a's typed above would match here if the null word had not emptied the buffer.
  EXPECT_FALSE(MatchTypedWord("a", false));
}

// Calls are counted: the first opening suspends the frames and marks the screen black, the second
// changes nothing, and the closing call that matches the first one undoes it. The cursor is set
// once for the whole nest.
TEST(DialogBox, NestedCallsSwitchOnce) {
  struct cursor_t : dialog_box_cursor_t {
    void SetCursorType(int t) override { calls.push_back("cursor" + std::to_string(t)); }
    std::vector<std::string> calls;
  } cursor;
  DialogBoxCursor().Use(&cursor);
  const std::vector<std::string>& calls = cursor.calls;
  EnableDialogBox(true);
  EnableDialogBox(true);
  EXPECT_TRUE(FramesSuspended);
  EXPECT_TRUE(ModalDialogOpen);
  EXPECT_TRUE(BlackScreenMarked());
  EnableDialogBox(false);
  EXPECT_TRUE(FramesSuspended);
  EXPECT_TRUE(BlackScreenMarked());
  EnableDialogBox(false);
  EXPECT_FALSE(FramesSuspended);
  EXPECT_FALSE(ModalDialogOpen);
  EXPECT_FALSE(BlackScreenMarked());
  // If the count went below zero here, the next real opening would only bring it back to zero and
  // leave the frames running.
  EnableDialogBox(false);  // unbalanced: ignored
  EXPECT_EQ(calls, (std::vector<std::string>{"cursor4"}));
  // The cursor object is a local of this test, so the slot must let go of it before the test
  // returns.
  DialogBoxCursor().Use(nullptr);
}

// Closing a dialog box gives back only what nothing else still claims. A disguise of either kind
// keeps the frames suspended, and a black one also keeps the black-screen marks.
TEST(DialogBox, ADisguiseKeepsFramesStillAndTheBlackOneKeepsTheMarks) {
  struct case_t {
    bool exists, black, suspended_after, marked_after;
  };
  for (const case_t& c :
       {case_t{false, false, false, false}, case_t{true, false, true, false}, case_t{true, true, true, true}}) {
    NoteDisguise(c.exists, c.black);
    EnableDialogBox(true);
    EXPECT_TRUE(BlackScreenMarked());
    EnableDialogBox(false);
    EXPECT_EQ(FramesSuspended, c.suspended_after) << c.exists << c.black;
    EXPECT_EQ(BlackScreenMarked(), c.marked_after) << c.exists << c.black;
    NoteDisguise(false, false);
    // The flag is a plain global that two of the cases leave set. It is cleared by hand so that
    // the next case and later tests begin with running frames.
    FramesSuspended = false;
  }
}

// The window's activity comes with WM_ACTIVATE. Losing it suspends the frames only with the setting
// PauseInactive; getting it back lets them run unless Pause still holds them, and the scene core in
// front waits its resume delay before it runs again.
TEST(WindowActivity, AnInactiveWindowSuspendsTheFramesOnlyWithPauseInactive) {
  struct case_t {
    const char* name;
    DWORD pause_inactive;
    bool paused;
    bool suspended_while_inactive, suspended_after;
  };
  const case_t cases[] = {
      {"setting off", 0, false, false, false},
      {"setting on", 1, false, true, false},
      {"setting on, Pause held", 1, true, true, true},
      {"setting off, Pause held", 0, true, true, true},
  };
  sorvane::settings::MainSettings& settings = sorvane::settings::MainSettingValues();
  for (const case_t& c : cases) {
    SCOPED_TRACE(c.name);
    // Activity and settings are global, so each case starts from an active window before it sets
    // its own values.
    ResetWindowActivity();
    settings.Set("PauseInactive", c.pause_inactive);
    SetPaused(c.paused);
    ASSERT_TRUE(MainWindowActive());
    // For WM_ACTIVATE a low word of 0 means the window was deactivated, and 1 that it was
    // activated.
    SendMessage(nullptr, WM_ACTIVATE, 0, 0);
    EXPECT_FALSE(MainWindowActive());
    EXPECT_EQ(FramesSuspended, c.suspended_while_inactive);
    // This tells why the frames stand still, not whether they do: in the last row Pause suspends
    // them while the inactive pause stays off.
    EXPECT_EQ(InactivePause(), c.pause_inactive != 0);
    // Pause pressed and let go again while inactive keeps the frames still.
    SetPaused(!c.paused);
    // The pair of calls ends at the case's own value, so the expectation does not change. The row
    // that matters is "setting on": the second call lets go of Pause while the window is inactive,
    // and that alone must not start the frames.
    SetPaused(c.paused);
    EXPECT_EQ(FramesSuspended, c.suspended_while_inactive);
    SendMessage(nullptr, WM_ACTIVATE, 1, 0);
    EXPECT_TRUE(MainWindowActive());
    EXPECT_EQ(FramesSuspended, c.suspended_after);
    EXPECT_FALSE(InactivePause());
    SetPaused(false);
  }
  settings.Set("PauseInactive", 0);

  // The setting is off again at this point, so the wait of the scene core in front does not depend
  // on PauseInactive: losing and regaining the window is enough to cause it.
  const auto scene = std::make_shared<sorvane::core::core_t>();
  sorvane::core::core_stack().push(scene);
  ASSERT_TRUE(scene->runs_now());
  SendMessage(nullptr, WM_ACTIVATE, 0, 0);
  SendMessage(nullptr, WM_ACTIVATE, 1, 0);
  EXPECT_FALSE(scene->runs_now());
  scene->advance(sorvane::core::core_t::resume_delay);
  EXPECT_TRUE(scene->runs_now());
  // The core stack is global too, and would otherwise keep this scene for the tests after.
  sorvane::core::core_stack().remove(*scene);
  ResetWindowActivity();
}

// Under PauseInactive the frames stand still while the window is inactive, also when a dialog box
// closes or a disguise ends meanwhile; they run once the window is active again.
TEST(WindowActivity, AClosedDialogOrAnEndedDisguiseLeavesTheFramesStillWhileTheWindowIsInactive) {
  // The disguise as the window command starts and ends it.
  struct disguise_t : NullShellDisguise {
    bool Shown() override { return shown; }
    bool Enabled() override { return true; }
    void Toggle() override {
      shown = !shown;
      // Reports the new state, as a disguise that is not black. This call is what suspends the
      // frames or lets them go, so the flag has to be flipped before it.
      NoteDisguise(shown, false);
    }
    bool shown = false;
  } disguise;
  ShellDisguiseSlot().Use(&disguise);
  // The disguise has one command that toggles it, so its case opens and closes by sending the same
  // message twice.
  const auto command = [](WPARAM id) { SendMessage(nullptr, WM_COMMAND, id, 0); };
  struct case_t {
    const char* name;
    std::function<void()> open, close;
  };
  const case_t cases[] = {
      {"dialog box", [] { EnableDialogBox(true); }, [] { EnableDialogBox(false); }},
      {"disguise", [&] { command(kCmdDisguise); }, [&] { command(kCmdDisguise); }},
  };
  sorvane::settings::MainSettingValues().Set("PauseInactive", 1);
  for (const case_t& c : cases) {
    SCOPED_TRACE(c.name);
    ResetWindowActivity();
    c.open();
    // The window becomes inactive between opening and closing. At the close the first reason to
    // stand still is gone, and the inactive window has to be enough by itself until the activation
    // below.
    SendMessage(nullptr, WM_ACTIVATE, 0, 0);
    EXPECT_TRUE(FramesSuspended);
    c.close();
    EXPECT_TRUE(FramesSuspended);
    SendMessage(nullptr, WM_ACTIVATE, 1, 0);
    EXPECT_FALSE(FramesSuspended);
  }
  sorvane::settings::MainSettingValues().Set("PauseInactive", 0);
  ShellDisguiseSlot().Use(nullptr);
  ResetWindowActivity();
}

// The low word of the parameter is the command and the high word carries the mode: 0x7F00 arrives
// as 1, 0x7F01 as -1, and no high word as 0.
TEST(Messages, SaveLoadCommandsCarryTheirMode) {
  struct commands_t : NullShellSystemCommands {
    void RunSaveLoadCommand(int id, int mode, int extra) override { calls.push_back({id, mode, extra}); }
    bool QuickEntryEnabled(int id) override {
      // Notes the question as well as answering it, so the test can tell that ordinary save and
      // load commands never ask it.
      asked.push_back(id);
      return quick_enabled;
    }
    void PlaySound(const char* cue) override { sounds.emplace_back(cue); }
    std::vector<std::vector<int>> calls;
    std::vector<int> asked;
    std::vector<std::string> sounds;
    bool quick_enabled = true;
  } commands;
  ShellSystemCommandsSlot().Use(&commands);
  std::vector<std::vector<int>>& calls = commands.calls;
  SendMessage(nullptr, WM_COMMAND, (0x7F00u << 16) | 40205u, 0);
  SendMessage(nullptr, WM_COMMAND, (0x7F01u << 16) | 40410u, 0);
  SendMessage(nullptr, WM_COMMAND, 40300u, 0);
  SendMessage(nullptr, WM_COMMAND, 41000u, 0);
  SendMessage(nullptr, WM_COMMAND, 40600u, 0);  // outside both ranges
  // Five commands give four calls, as 40600 is ignored. The quick entry 41000 arrives under
  // another id, as 40200 with mode 1 and an extra value of -1.
  EXPECT_EQ(calls, (std::vector<std::vector<int>>{{40205, 1, 0}, {40410, -1, 0}, {40300, 0, 0}, {40200, 1, -1}}));
  // The quick entries run only while the menu would offer them; a greyed one sounds refused only.
  EXPECT_EQ(commands.asked, std::vector<int>{41000});
  commands.quick_enabled = false;
  calls.clear();
  SendMessage(nullptr, WM_COMMAND, 41000u, 0);
  SendMessage(nullptr, WM_COMMAND, 41001u, 0);
  EXPECT_TRUE(calls.empty());
  // This list was not cleared with the calls, so its first entry comes from the accepted command
  // above. The sounds were not cleared either: two entries for two refusals show that the accepted
  // one played nothing through this interface.
  EXPECT_EQ(commands.asked, (std::vector<int>{41000, 41000, 41001}));
  EXPECT_EQ(commands.sounds, (std::vector<std::string>{"se003", "se003"}));
  ShellSystemCommandsSlot().Use(nullptr);
}

TEST(Messages, CloseEndsTheLoopThroughTheQuitMessage) {
  ResetQuitState();
  PostMessage(nullptr, WM_COMMAND, kCmdExit, 0);
  // One message was posted and three are counted, so the same call also handles the messages that
  // its handlers post while it runs.
  EXPECT_EQ(DispatchPendingMessages(), 3);  // exit → WM_CLOSE → 1034
  EXPECT_TRUE(QuitRequested());
  ResetQuitState();
}

TEST(Options, ParsesAutomatedRunSwitches) {
  const char* argv[] = {"ombrel", "--headless", "--fixed-step", "0.0333", "--frames", "60",
                        "--game", "g",          "--screenshot", "s.png",  "--input",  "in.txt"};
  run_options_t o;
  std::string error;
  ASSERT_TRUE(parse_run_options(12, argv, &o, &error)) << error;
  EXPECT_TRUE(o.headless);
  EXPECT_DOUBLE_EQ(o.fixed_step, 0.0333);
  EXPECT_EQ(o.frames, 60);
  EXPECT_EQ(o.game_dir, "g");
  EXPECT_EQ(o.screenshot, "s.png");
  EXPECT_EQ(o.input_file, "in.txt");
  // One row for each kind of failure: a count that is not a number, a negative step and an unknown
  // switch.
  const char* bad[][3] = {{"ombrel", "--frames", "x"}, {"ombrel", "--fixed-step", "-1"}, {"ombrel", "--bogus", ""}};
  for (auto& b : bad) {
    run_options_t o2;
    // An empty third entry stands for no argument, so that row is passed with a count of 2 and the
    // parser does not see an empty string.
    EXPECT_FALSE(parse_run_options(b[2][0] ? 3 : 2, b, &o2, &error)) << b[1];
  }
}

}  // namespace

namespace {

// Writes the steps to a list owned by the test, which must therefore live longer than the process.
struct StepRecorder : CProcess {
  explicit StepRecorder(std::vector<double>* s) : CProcess("Script"), steps(s) {}
  int Update(double dt) override {
    steps->push_back(dt);
    return 0;
  }
  std::vector<double>* steps;
};

// Moves on by 1/60 s with each reading, so a loop that measured its step would hand out about
// 0.0167. The tests below use other steps, which tells a fixed step from a measured one.
struct StepClock : shell::frame_clock_t {
  double t = 0.0;
  double now() override { return t += 1.0 / 60; }
  void sleep_ms(int) override {}
};

// With a fixed step the program clock is the game's: each frame reads the sum of the steps up to its
// own, however long the frames take in real time.
TEST(MainLoop, AFixedStepDrivesTheProgramClock) {
  ResetQuitState();
  struct ClockReader : CProcess {
    ClockReader() : CProcess("Script") {}
    int Update(double) override {
      readings.push_back(ReadClock());
      return 0;
    }
    std::vector<double> readings;
  };
  // Not the frame clock of the same short name above: this one is the source of the program clock,
  // and the loop moves it on through step_clock.
  sorvane::clock::StepClock game_clock;
  // The source has to be in place before InitClock takes its zero. Otherwise the readings would be
  // counted from a time of another clock.
  sorvane::clock::SetClockSource(&game_clock);
  InitClock();  // as start-up does: the clock counts from here
  auto* reader = new ClockReader;
  main_loop_config_t config;
  StepClock frame_clock;
  config.clock = &frame_clock;
  config.fixed_step = 0.25;
  config.frames = 3;
  config.step_clock = &game_clock;
  EXPECT_EQ(RunMainLoop(config), 3);
  // The first reading is 0.25 and not 0, so the clock is moved on before the processes are
  // updated. The sums of 0.25 are exact in binary, so the values can be compared for equality.
  EXPECT_EQ(reader->readings, (std::vector<double>{0.25, 0.5, 0.75}));
  reader->Release();
  // The source is a local object, so it is taken out before it is destroyed.
  sorvane::clock::SetClockSource(nullptr);
}

TEST(MainLoop, FixedStepFrameLimitAndPauseWithSingleStep) {
  ResetQuitState();
  std::vector<double> steps;
  CProcess* p = new StepRecorder(&steps);

  main_loop_config_t config;
  StepClock clock;
  config.clock = &clock;
  config.fixed_step = 0.02;
  config.frames = 3;
  EXPECT_EQ(RunMainLoop(config), 3);
  EXPECT_EQ(steps, (std::vector<double>{0.02, 0.02, 0.02}));

  // Pause, then Space: exactly one frame of 1/30 s; further polls without input run nothing.
  steps.clear();
  // No frame limit: from here on the loop ends only through the quit message that the host posts.
  config.frames = -1;
  // The keys come with the first two polls, the quit with the fifth.
  struct scripted_t : main_loop_host_t {
    bool pump_events(bool) override {
      // Polls are counted, not frames, since a paused loop goes on polling without running a
      // frame. Pause comes with the first poll, before a frame has run; the third and fourth bring
      // nothing and so must add no step.
      ++pumps;
      if (pumps == 1) PostMessage(nullptr, WM_KEYDOWN, VK_PAUSE, 0);
      if (pumps == 2) PostMessage(nullptr, WM_KEYDOWN, VK_SPACE, 0);
      if (pumps == 5) PostMessage(nullptr, kMsgQuitNow, 0, 0);
      return false;
    }
    void after_frame(long) override {}
    int pumps = 0;
  } host;
  config.host = &host;
  RunMainLoop(config);
  // The single step has its own length, not the 0.02 of the configuration.
  EXPECT_EQ(steps, (std::vector<double>{shell::kSingleStep}));
  // Space runs a frame without lifting Pause. The state outlives the loop, so it is cleared below
  // for the tests after.
  EXPECT_TRUE(IsPaused());
  SetPaused(false);
  p->Release();
  ResetQuitState();
}

}  // namespace

#include <filesystem>

#include "app/files/file_roots.h"
#include "app/settings/settings_registry.h"
#include "app/shell/startup.h"

namespace {

// A stage that notes its start and stop; its start fails when asked to.
class recording_stage_t final : public startup_stage_t {
 public:
  // The list is borrowed, not copied: stages of one sequence share it, which is what makes their
  // order visible.
  recording_stage_t(std::string name, bool fails, std::vector<std::string>* calls)
      : name_(std::move(name)), fails_(fails), calls_(calls) {}
  bool start() override {
    // The start is noted before the result is known, so a stage that fails still appears in the
    // list.
    calls_->push_back("start " + name_);
    return !fails_;
  }
  void stop() override { calls_->push_back("stop " + name_); }

 private:
  std::string name_;
  bool fails_;
  std::vector<std::string>* calls_;
};

TEST(Startup, StagesStartInOrderAndStopInReverse) {
  std::vector<std::string> calls;
  // The sequence is given references to the stages. Holding them by pointer keeps their addresses
  // fixed while the vector grows.
  std::vector<std::unique_ptr<recording_stage_t>> stages;
  startup_sequence_t seq;
  for (const char* name : {"window", "sound", "device", "input", "script"}) {
    stages.push_back(std::make_unique<recording_stage_t>(name, std::string(name) == "script", &calls));
    seq.add(name, *stages.back());
  }
  EXPECT_FALSE(seq.start_all());
  // The stage that failed is not stopped, as it never came up. The four before it are stopped, the
  // latest first, and then none counts as started.
  EXPECT_EQ(calls,
            (std::vector<std::string>{"start window", "start sound", "start device", "start input", "start script",
                                      "stop input", "stop device", "stop sound", "stop window"}));
  EXPECT_TRUE(seq.started().empty());
}

// A library's start and stop functions, a stage with neither and an object's start and stop keep one
// order; a sequence that started whole stops whole, in reverse.
std::vector<std::string>& library_calls() {
  // The functions handed to the sequence capture nothing, so they need a record they can reach
  // without a local of the test.
  static std::vector<std::string> calls;
  return calls;
}

TEST(Startup, FunctionAndMemberStagesKeepTheOrder) {
  struct subsystem_t {
    bool start() {
      library_calls().emplace_back("start object");
      return true;
    }
    void stop() { library_calls().emplace_back("stop object"); }
  } object;
  library_calls().clear();
  startup_sequence_t seq;
  seq.add(
      "library", [] { library_calls().emplace_back("start library"); },
      [] { library_calls().emplace_back("stop library"); });
  // With no functions there is nothing to call at either end, yet the stage counts as started and
  // keeps its place in the list of names.
  seq.add("nothing to do", nullptr, nullptr);
  seq.add("object", object, &subsystem_t::start, &subsystem_t::stop);
  ASSERT_TRUE(seq.start_all());
  EXPECT_EQ(seq.started(), (std::vector<std::string>{"library", "nothing to do", "object"}));
  seq.stop_all();
  EXPECT_EQ(library_calls(),
            (std::vector<std::string>{"start library", "start object", "stop object", "stop library"}));
}

// Three starts tell the story: starting sets the mark to 1, a clean stop sets it back to 0, and a
// start that finds it still at 1 comes up in safe mode. The second stop passes false, which leaves
// the mark for the third start.
TEST(Startup, SafetyQuitMarksACrashedRunForTheNextStart) {
  // The process id keeps test runs that go on at the same time out of each other's folders.
  std::filesystem::path home =
      std::filesystem::temp_directory_path() / ("sorvane-startup-test-" + std::to_string(getpid()));
  std::filesystem::remove_all(home);
  // Both variables must be set before the first start, so that the log and the settings go to the
  // temporary folder and not to the user's own.
  setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
  run_options_t options;

  shell_start_t first = StartShell(options, home / "game", "ombrel");
  ASSERT_TRUE(first.ok) << first.error;
  EXPECT_FALSE(first.safe_mode);
  EXPECT_EQ(ReadRegistryBool("main", "SafetyQuit"), 1u);
  StopShell(true);
  EXPECT_EQ(ReadRegistryBool("main", "SafetyQuit"), 0u);

  shell_start_t second = StartShell(options, home / "game", "ombrel");
  EXPECT_FALSE(second.safe_mode);
  StopShell(false);  // as if the program had crashed: the mark stays

  shell_start_t third = StartShell(options, home / "game", "ombrel");
  EXPECT_TRUE(third.safe_mode);
  std::string log;
  {
    std::ifstream in(LogFilePath());
    // The expected lines end in \r\n. Streams on this platform do not translate line ends, so they
    // are found just as they were written.
    log.assign(std::istreambuf_iterator<char>(in), {});
  }
  for (const char* line : {"Product: ombrel_11_trial\r\n", "ExecutePath: ombrel\r\n", "LogPath: "})
    EXPECT_NE(log.find(line), std::string::npos) << line;
  StopShell(true);
  std::filesystem::remove_all(home);
}

// The start-up's warning about a settings file says what kept the game from it: a file it cannot
// read names the error (a folder, no permission), a file with bad lines says so; the file written in
// its place is one the next start reads.
TEST(Startup, ASettingsFileNotTakenWholeIsWarnedAboutAsItIs) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path& file)> prepare;
    bool needs_non_root;  // root reads a file of mode 000
    const char* warned;
  };
  const Case cases[] = {
      {"folder", [](const std::filesystem::path& file) { std::filesystem::create_directories(file); }, false,
       " cannot be read (Is a directory): every setting is at its default"},
      {"no permission",
       [](const std::filesystem::path& file) {
         // The stream is a temporary and is closed at the end of this statement, so the text is in
         // the file before the next line takes the permissions away.
         std::ofstream(file) << "[main]\nTextSpeed=dword:3\n";
         std::filesystem::permissions(file, std::filesystem::perms::none);
       },
       true, " cannot be read (Permission denied): every setting is at its default"},
      {"bad line", [](const std::filesystem::path& file) { std::ofstream(file) << "[main]\nnot a setting\n"; }, false,
       " has lines the game cannot read (the log names them)"},
  };
  const std::filesystem::path home =
      std::filesystem::temp_directory_path() / ("sorvane-settings-warning-test-" + std::to_string(getpid()));
  setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With root the file would be read in spite of its mode, and no warning would come.
    if (c.needs_non_root && ::geteuid() == 0) continue;
    std::filesystem::remove_all(home);
    // Must be the folder in which the start looks under XDG_CONFIG_HOME. In another place the
    // prepared file would not be found and no warning given.
    const std::filesystem::path folder = home / "config" / "QuenlowWorks" / "ombrel_11_trial";
    std::filesystem::create_directories(folder);
    c.prepare(folder / "settings.ini");
    const shell_start_t start = StartShell(run_options_t{}, home / "game", "ombrel");
    ASSERT_TRUE(start.ok) << start.error;
    // Stopped before the checks that follow, since a failed ASSERT leaves the test at once and
    // would leave the shell running.
    StopShell(true);
    ASSERT_EQ(start.warnings.size(), 1u);
    const std::string said = "the settings file " + (folder / "settings.ini").string() + c.warned;
    // rfind with position 0 can only match at the beginning, so this checks how the warning starts
    // and leaves the rest of it open.
    EXPECT_EQ(start.warnings[0].rfind(said, 0), 0u) << start.warnings[0];
    // The file the start wrote in its place is read whole at the next start.
    const shell_start_t next = StartShell(run_options_t{}, home / "game", "ombrel");
    StopShell(true);
    EXPECT_EQ(next.warnings, std::vector<std::string>{});
  }
  std::filesystem::remove_all(home);
}

TEST(Startup, ALogPastItsSizeLimitIsSetAsideWithOneOldCopy) {
  std::filesystem::path home =
      std::filesystem::temp_directory_path() / ("sorvane-log-test-" + std::to_string(getpid()));
  std::filesystem::remove_all(home);
  setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
  run_options_t options;
  // This first run sets up the folders and the log, so that LogFilePath below names the file that
  // the later starts use.
  ASSERT_TRUE(StartShell(options, home / "game", "ombrel").ok);
  StopShell(true);
  const std::filesystem::path log = LogFilePath(), old = log.string() + ".old";
  // Opening for output empties the file first, so it then holds exactly the given number of bytes.
  const auto write = [](const std::filesystem::path& path, std::size_t size, char fill) {
    std::ofstream(path, std::ios::binary) << std::string(size, fill);
  };
  // 16 * 1,048,576 = 16,777,216 bytes.
  const std::size_t limit = std::size_t{16} << 20;  // the setting's default

  // At the limit the log goes on.
  write(log, limit, 'a');
  ASSERT_TRUE(StartShell(options, home / "game", "ombrel").ok);
  StopShell(true);
  // A log of exactly the limit is not past it, so nothing is set aside. The run adds its own
  // lines, and that growth is what takes the log over the limit for the next start.
  EXPECT_FALSE(std::filesystem::exists(old));
  EXPECT_GT(std::filesystem::file_size(log), limit);

  // Past it the log is set aside (replacing the earlier copy) and a new one begins.
  write(old, 10, 'o');
  ASSERT_TRUE(StartShell(options, home / "game", "ombrel").ok);
  StopShell(true);
  ASSERT_TRUE(std::filesystem::exists(old));
  // The copy made by hand had 10 bytes, so this size shows that the grown log took its place. The
  // new log holds just the lines of one run, far below 4096 bytes.
  EXPECT_GT(std::filesystem::file_size(old), limit);
  EXPECT_LT(std::filesystem::file_size(log), 4096u);
  std::string text;
  {
    std::ifstream in(log);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  EXPECT_NE(text.find("The log grew past 16 MiB: the earlier one is kept as"), std::string::npos) << text;
  std::filesystem::remove_all(home);
}

}  // namespace

#include "app/shell/screen_mode.h"

namespace {

TEST(ScreenMode, SwitchesThroughTheSwitcherAndReportsChange) {
  std::vector<int> asked;
  bool works = true;
  // Notes the modes it is asked for, so the list at the end shows which requests got as far as the
  // switcher. It refers to locals and is taken out again before they go.
  SetScreenModeSwitcher([&](int mode) {
    asked.push_back(mode);
    return works;
  });
  // Starts as true, so that the false expected below must have been written by the call.
  bool changed = true;
  EXPECT_TRUE(ChangeScreenMode(0, &changed));  // already the mode
  EXPECT_FALSE(changed);
  // Refused before the switcher is asked: 3 does not appear in its list.
  EXPECT_FALSE(ChangeScreenMode(3, &changed));
  EXPECT_TRUE(ChangeScreenMode(1, &changed));
  EXPECT_TRUE(changed);
  works = false;
  // The switcher was asked and failed, so the call reports failure and no change, and the mode
  // stays at 1.
  EXPECT_FALSE(ChangeScreenMode(2, &changed));
  EXPECT_FALSE(changed);
  EXPECT_EQ(CurrentScreenMode(), 1);
  EXPECT_EQ(asked, (std::vector<int>{1, 2}));
  // The current mode is global. The switcher must work again for the way back to mode 0, which has
  // to come before it is removed.
  works = true;
  ChangeScreenMode(0);
  SetScreenModeSwitcher(nullptr);
}

}  // namespace
