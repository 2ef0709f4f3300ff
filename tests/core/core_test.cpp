/*
 * Drives a core through whole frames and checks what happens in each and in what order. A frame is
 * split into equal sub-steps; each builds an input state through the host, walks the inputters,
 * then the advancers, and then lets go of nodes that left. Fixture nodes copy what they are handed
 * into vectors, which the tests read once advance has returned. The core reaches its window
 * through a global host and its keys through a global source, so the fixture installs both before
 * a test body creates a core.
 */
#include "core/scene/core.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/input.h"
#include "core/key_source.h"
#include "core/scene/general.h"

namespace {

using namespace sorvane;
using core::core_t;

// Host that records when the core builds its input frame and lets tests steer the window state.
struct test_host_t : core::host_t {
  std::vector<std::string>* log = nullptr;
  bool top = true;
  int hooks_added = 0;
  int hooks_removed = 0;
  int refreshed = 0;
  int attached = 0;
  int below_drawn = 0;
  std::vector<bool> clears;
  input::input_t::cursor_t cursor() const override {
    // One "input" entry per sub-step is expected, so this call marks the moment the input state is
    // built. Tests that do not check the order set log to null.
    if (log) log->push_back("input");
    return {};
  }
  bool is_top(const core_t&) const override { return top; }
  void add_system_menu_core_hook(core_t&) override { ++hooks_added; }
  void remove_system_menu_core_hook(core_t&) override { ++hooks_removed; }
  void refresh_input() override { ++refreshed; }
  void attach_debug(core_t&) override { ++attached; }
  bool draw_process_below(core_t&) override {
    ++below_drawn;
    return true;
  }
  void clear(bool target) override { clears.push_back(target); }
};

using test_source_t = coretest::key_source_t;

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.log = &log;
    core::set_host(&host);
    input::set_source(&keys);
    input::reset_for_tests();
  }
  // The two globals point into this fixture, so they have to be cleared before its members are
  // destroyed.
  void TearDown() override {
    core::set_host(nullptr);
    input::set_source(nullptr);
  }
  test_host_t host;
  test_source_t keys;
  std::vector<std::string> log;
};

struct step_logger_t : advancer::node_t {
  explicit step_logger_t(std::vector<advancer::step_t>* steps, std::int32_t priority = 0)
      : advancer::node_t(priority), steps(steps) {}
  bool advance(const advancer::step_t& step) override {
    // Stores a copy, so the values can be checked after the frame is over.
    steps->push_back(step);
    return true;
  }
  std::vector<advancer::step_t>* steps;
};

struct marker_t : suicider::node_t {
  explicit marker_t(std::vector<std::string>* log) : log(log) {}
  ~marker_t() override { log->push_back("removed"); }
  std::vector<std::string>* log;
};

// Each advance adopts a fresh node into the suicide list and has it leave at once.
struct stage_advancer_t : advancer::node_t {
  stage_advancer_t(core_t* core, std::vector<std::string>* log) : core(core), log(log) {}
  bool advance(const advancer::step_t&) override {
    log->push_back("advancer");
    auto victim = std::make_shared<marker_t>(log);
    core->suicides().adopt(victim);
    // The local pointer still holds the node here, so "removed" cannot be logged before advance
    // returns.
    victim->suicide();
    return true;
  }
  core_t* core;
  std::vector<std::string>* log;
};

struct stage_inputter_t : inputter::node_t {
  explicit stage_inputter_t(std::vector<std::string>* log) : log(log) {}
  void input(inputter::state_t&) override { log->push_back("inputter"); }
  std::vector<std::string>* log;
};

TEST_F(CoreTest, FrameRunsSubStepsInStageOrder) {
  core_t core;
  auto in = core.inputters().push(std::make_shared<stage_inputter_t>(&log));
  // The advancer list holds its nodes weakly. The returned pointer has to be kept for the whole
  // test, or the node would drop out of the walk.
  auto adv = core.advancers().push(std::make_shared<stage_advancer_t>(&core, &log));
  std::vector<advancer::step_t> steps;
  auto steps_node = core.advancers().push(std::make_shared<step_logger_t>(&steps));

  core.advance(0.05);
  const std::vector<std::string> one = {"input", "inputter", "advancer", "removed"};
  std::vector<std::string> expected;
  // 0.05 s is three sixtieths of a second, hence three sub-steps, and each one must finish all its
  // stages before the next begins.
  for (int i = 0; i < 3; ++i) expected.insert(expected.end(), one.begin(), one.end());
  EXPECT_EQ(log, expected);
  ASSERT_EQ(steps.size(), 3u);
  for (const auto& s : steps) {
    EXPECT_DOUBLE_EQ(s.dt, 0.05 / 3);
    EXPECT_TRUE(s.running);
    EXPECT_DOUBLE_EQ(s.running_dt, s.dt);
  }
}

TEST_F(CoreTest, SubStepCountsAndZeroStep) {
  host.log = nullptr;
  struct row_t {
    double dt;
    std::size_t count;
    double sub;
  };
  // 1/59 s is a little longer than 1/60 s and still runs as one sub-step, so the count is not
  // simply rounded up. 1/15 s gives four of 1/60 s. Zero and negative times still run one
  // sub-step, with a length of 0.
  const row_t rows[] = {
      {0.05, 3, 0.05 / 3}, {1.0 / 59.0, 1, 1.0 / 59.0}, {1.0 / 15.0, 4, 1.0 / 60.0}, {0.0, 1, 0.0}, {-1.0, 1, 0.0},
  };
  for (const auto& row : rows) {
    core_t core;
    std::vector<advancer::step_t> steps;
    auto n = core.advancers().push(std::make_shared<step_logger_t>(&steps));
    core.advance(row.dt);
    ASSERT_EQ(steps.size(), row.count) << row.dt;
    EXPECT_DOUBLE_EQ(steps[0].dt, row.sub) << row.dt;
  }

  core_t core;
  std::vector<advancer::step_t> steps;
  auto n = core.advancers().push(std::make_shared<step_logger_t>(&steps));
  // A one-shot request: the next frame runs a single sub-step of length 0 whatever its dt, and the
  // core then clears the field. The frame after it adds the usual three, which makes 4.
  core.state().zero_step = 1;
  core.advance(0.05);
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].dt, 0.0);
  EXPECT_EQ(core.state().zero_step, 0);
  core.advance(0.05);
  EXPECT_EQ(steps.size(), 4u);
}

// Sits in two lists at once: the advancers refer to it weakly while the suicide list owns it.
// Leaving the second is therefore enough to make its entry in the first expire.
struct self_leaver_t : advancer::node_t, suicider::node_t, suicider::has_on_suicide {
  explicit self_leaver_t(std::vector<std::string>* log, int leave_at) : log(log), leave_at(leave_at) {}
  bool advance(const advancer::step_t&) override {
    ++advanced;
    log->push_back("advance " + std::to_string(advanced));
    if (advanced == leave_at) suicide();
    return true;
  }
  void on_suicide(bool by_teardown) override { log->push_back(by_teardown ? "teardown" : "left"); }
  std::vector<std::string>* log;
  int leave_at;
  int advanced = 0;
};

TEST_F(CoreTest, NodeLeavingDuringWalkIsNotAdvancedAgainAndTeardownSaysSo) {
  host.log = nullptr;
  std::vector<std::string> leaver_log;
  std::vector<std::string> stayer_log;
  std::weak_ptr<self_leaver_t> leaver;
  {
    core_t core;
    auto l = std::make_shared<self_leaver_t>(&leaver_log, 1);
    core.advancers().push_derived(l);
    core.suicides().adopt_derived(l);
    leaver = l;
    // Three sub-steps never reach 1000, so this node is still in the list when the core is
    // destroyed.
    auto s = std::make_shared<self_leaver_t>(&stayer_log, 1000);
    core.advancers().push_derived(s);
    core.suicides().adopt_derived(s);
    // With the local references gone, the core alone decides how long both nodes live.
    l.reset();
    s.reset();
    core.advance(0.05);
    EXPECT_EQ(leaver_log, (std::vector<std::string>{"advance 1", "left"}));
    EXPECT_TRUE(leaver.expired());
    EXPECT_EQ(stayer_log.size(), 3u);
  }
  // The core was destroyed at the end of the block, and the hook was told so by its argument.
  EXPECT_EQ(stayer_log.back(), "teardown");
}

struct repeater_t : advancer::node_t {
  // Sets the flag in each of its first `limit - 1` advances.
  repeater_t(core_t* core, int limit, std::vector<double>* dts) : core(core), limit(limit), dts(dts) {}
  bool advance(const advancer::step_t& step) override {
    dts->push_back(step.dt);
    // With a limit of 8, calls 1 to 7 set the flag. The frame's own three sub-steps use calls 1 to
    // 3 and the repeats use calls 4 to 8; call 8 leaves the flag alone, which gives five extra
    // sub-steps.
    if (++calls < limit) {
      core->repeat = true;
    }
    return true;
  }
  core_t* core;
  int limit;
  int calls = 0;
  std::vector<double>* dts;
};

TEST_F(CoreTest, RepeatFlagRunsExtraTinySubStepsUntilCleared) {
  host.log = nullptr;
  core_t core;
  std::vector<double> dts;
  auto n = core.advancers().push(std::make_shared<repeater_t>(&core, 8, &dts));
  core.advance(0.05);
  ASSERT_EQ(dts.size(), 3u + 5u);
  // DBL_MIN is the smallest positive normal double, so a repeat has a length above zero yet adds
  // practically no time.
  for (std::size_t i = 3; i < dts.size(); ++i) EXPECT_EQ(dts[i], DBL_MIN);
  EXPECT_FALSE(core.repeat);
  dts.clear();
  // The node is past its limit now and asks for nothing, so only the regular three sub-steps run.
  core.advance(0.05);
  EXPECT_EQ(dts.size(), 3u);

  // A node that never stops asking cannot hang the frame.
  auto forever = core.advancers().push(std::make_shared<repeater_t>(&core, INT_MAX, &dts));
  dts.clear();
  core.advance(0.0);
  // Both repeaters write to dts, hence the factor of 2. A frame of length 0 has one sub-step of
  // its own, to which at most max_repeats are added; the 3 leaves some margin.
  EXPECT_LT(dts.size(), 2u * (core_t::max_repeats + 3));
  EXPECT_FALSE(core.repeat);
}

// With the skip key down and the core on top, the default factor turns 3 sub-steps into 15. This
// override gives 6, so it takes the place of the skip speed and is not multiplied with it.
struct slow_core_t : core_t {
  double factor() const override { return 2.0; }
};

TEST_F(CoreTest, SkipActionSpeedsUpUnlessHeldOrNotOnTop) {
  host.log = nullptr;
  // The high bit of a key byte means the key is down. It stays set for the whole test, so the rows
  // differ only in window state and hold.
  keys.bytes[input::key_rcontrol] = 0x80;
  struct row_t {
    bool top;
    bool hold;
    std::size_t count;
  };
  for (const row_t row : {row_t{true, false, 15}, row_t{false, false, 3}, row_t{true, true, 3}}) {
    host.top = row.top;
    core_t core;
    auto holder = std::make_shared<int>(0);
    // The hold counts only while holder is alive, so the pointer is declared outside the condition
    // and lasts for the whole row.
    if (row.hold) core.state().stack_push(holder);
    std::vector<advancer::step_t> steps;
    auto n = core.advancers().push(std::make_shared<step_logger_t>(&steps));
    core.advance(0.05);
    EXPECT_EQ(steps.size(), row.count) << row.top << row.hold;
  }
  host.top = true;
  slow_core_t slow;
  std::vector<advancer::step_t> steps;
  auto n = slow.advancers().push(std::make_shared<step_logger_t>(&steps));
  slow.advance(0.05);
  EXPECT_EQ(steps.size(), 6u);
}

TEST_F(CoreTest, HoldStackDropsExpiredEntriesAtBothEnds) {
  core_t::state_t state;
  auto a = std::make_shared<int>(1);
  auto b = std::make_shared<int>(2);
  auto c = std::make_shared<int>(3);
  state.stack_push(a);
  state.stack_push(b);
  state.stack_push(c);
  EXPECT_TRUE(state.hold_front_alive());
  a.reset();
  c.reset();
  // Only the front entry is asked. It is the dead a, so the answer is false although b is alive,
  // and asking removes nothing.
  EXPECT_FALSE(state.hold_front_alive());
  auto d = std::make_shared<int>(4);
  // The push trims first, so a and c go, b becomes the front and the check turns true again.
  state.stack_push(d);
  ASSERT_EQ(state.hold_stack.size(), 2u);
  EXPECT_EQ(state.hold_stack.front().lock(), b);
  EXPECT_TRUE(state.hold_front_alive());
}

struct fresh_logger_t : inputter::node_t {
  explicit fresh_logger_t(std::vector<inputter::state_t>* states) : states(states) {}
  void input(inputter::state_t& state) override { states->push_back(state); }
  std::vector<inputter::state_t>* states;
};

TEST_F(CoreTest, InputFramesHonourModalLayerResetAndHold) {
  host.log = nullptr;
  core_t core;
  std::vector<inputter::state_t> states;
  auto n = core.inputters().push(std::make_shared<fresh_logger_t>(&states));
  core.advance(1.0 / 59.0);
  ASSERT_EQ(states.size(), 1u);
  EXPECT_TRUE(states[0].accepting);
  EXPECT_EQ(states[0].fresh, 1);

  auto modal = std::make_shared<int>(0);
  // A live entry on the hold stack switches accepting off for the inputters but leaves the fresh
  // press in the state.
  core.state().stack_push(modal);
  states.clear();
  core.advance(1.0 / 59.0);
  EXPECT_FALSE(states[0].accepting);
  EXPECT_EQ(states[0].fresh, 1) << "the modal node itself takes the press";
  modal.reset();

  // Another one-shot: it takes the fresh press from the first sub-step only and then clears
  // itself. 0.03 s is 1.8 sixtieths and runs as two sub-steps, so the second shows the press
  // again.
  core.state().input_reset = true;
  states.clear();
  core.advance(0.03);
  ASSERT_EQ(states.size(), 2u);
  EXPECT_EQ(states[0].fresh, 0);
  EXPECT_EQ(states[1].fresh, 1);
  EXPECT_FALSE(core.state().input_reset);

  // 0.045 s runs as three sub-steps of 0.015 s. The first starts with 0.02 s of hold left and the
  // second with 0.005 s, so both lose the press; the third starts with none. The rest ends at
  // exactly 0 and does not go negative.
  core.state().input_hold = 0.02;
  states.clear();
  core.advance(0.045);
  ASSERT_EQ(states.size(), 3u);
  EXPECT_EQ(states[0].fresh, 0);
  EXPECT_EQ(states[1].fresh, 0);
  EXPECT_EQ(states[2].fresh, 1);
  EXPECT_EQ(core.state().input_hold, 0.0);
  EXPECT_EQ(core.state().current_input, nullptr);
}

// A press is read once a frame: only the frame's first sub-step says it is the first, whether the
// frame runs one sub-step, two (30 frames a second), many (sped up) or extra repeat sub-steps.
TEST_F(CoreTest, OnlyTheFramesFirstSubStepIsMarkedFirst) {
  host.log = nullptr;
  core_t core;
  std::vector<inputter::state_t> states;
  auto n = core.inputters().push(std::make_shared<fresh_logger_t>(&states));
  std::vector<double> dts;
  // Its first frame asks for two repeat sub-steps after the two of the frame.
  auto repeats = core.advancers().push(std::make_shared<repeater_t>(&core, 4, &dts));
  // The limit of 4 makes calls 1 to 3 set the flag. Two sub-steps of the first frame use calls 1
  // and 2, the first repeat uses call 3 and asks again, and call 4 ends it: four states in all.
  // Later frames have no repeats, so 5/60 s gives just five.
  struct frame_t {
    double dt;
    std::vector<bool> first;
  } const frames[] = {{1.0 / 30.0, {true, false, false, false}},
                      {1.0 / 30.0, {true, false}},
                      {5.0 / 60.0, {true, false, false, false, false}},
                      {0.0, {true}},
                      {1.0 / 60.0, {true}}};
  for (const frame_t& frame : frames) {
    states.clear();
    core.advance(frame.dt);
    std::vector<bool> first;
    for (const inputter::state_t& state : states) first.push_back(state.first_sub_step);
    EXPECT_EQ(first, frame.first) << frame.dt;
  }
}

TEST_F(CoreTest, SystemMenuPausesAndResumesAfterADelay) {
  host.log = nullptr;
  std::vector<advancer::step_t> steps;
  {
    core_t core;
    EXPECT_EQ(host.hooks_added, 1);
    auto n = core.advancers().push(std::make_shared<step_logger_t>(&steps));
    core.on_system_menu_open();
    // Sub-steps keep coming while the menu is open; nodes learn of the pause from running and from
    // a running_dt of 0.
    core.advance(0.05);
    EXPECT_FALSE(steps.back().running);
    EXPECT_EQ(steps.back().running_dt, 0.0);
    core.on_system_menu_close();
    // Closing does not resume at once. After 0.2 s the last sub-step is still paused and after
    // 0.26 s in total it runs, so the delay ends somewhere in between.
    core.advance(0.2);
    EXPECT_FALSE(steps.back().running);
    core.advance(0.06);
    EXPECT_TRUE(steps.back().running);
    EXPECT_TRUE(steps.back().front);
  }
  // Removal is tied to the core's destruction, which is why the core lives in its own block.
  EXPECT_EQ(host.hooks_removed, 1);
}

TEST_F(CoreTest, BoosterKeepsTheLaterEndAndLeavesWhenDone) {
  host.log = nullptr;
  core_t core;
  // Worked through: 0.1 s less the 0.06 s frame leaves 0.04 s. The request for 0.2 s raises that
  // to 0.2 s, the next frame leaves 0.1 s, and the frame of 0.11 s outlasts it.
  core_t::boost_advance(core, 0.1);
  EXPECT_TRUE(core.boosting());
  core_t::boost_advance(core, 0.05);  // a shorter request does not shorten it
  core.advance(0.06);
  EXPECT_TRUE(core.boosting());
  core_t::boost_advance(core, 0.2);  // raises the remaining delay
  core.advance(0.1);
  EXPECT_TRUE(core.boosting());
  core.advance(0.11);
  EXPECT_FALSE(core.boosting());
  EXPECT_EQ(core.suicides().size(), 0u);
  // The finished booster has left the suicide list but is still referenced here.
  EXPECT_EQ(core.kept_objects().size(), 1u);  // kept until the next advance
  // Even a frame of length 0 releases the kept objects. The booster's weak entry among the
  // advancers expires with it, so that list counts as empty too.
  core.advance(0.0);
  EXPECT_TRUE(core.kept_objects().empty());
  EXPECT_TRUE(core.advancers().empty());
  core_t::boost_advance(core, 0.1);  // a finished booster is replaced
  EXPECT_TRUE(core.boosting());
}

TEST_F(CoreTest, DeferredObjectsSurviveUntilTheNextAdvance) {
  host.log = nullptr;
  core_t core;
  auto object = std::make_shared<int>(3);
  std::weak_ptr<int> weak = object;
  // Hands over the only strong reference, so weak shows exactly when the core lets go.
  core.defer_release(std::move(object));
  core.advance(0.01);  // the first advance releases nothing
  EXPECT_FALSE(weak.expired());
  core.advance(0.01);
  EXPECT_TRUE(weak.expired());
}

TEST_F(CoreTest, DrawReportsWhetherRegisteredNodesLiveAndHandlesTheSceneBelow) {
  core_t core;
  std::vector<std::shared_ptr<int>> nodes;
  for (int i = 0; i < 20; ++i) {
    // Plain integers will do, because draw only asks whether a registered object is still alive.
    nodes.push_back(std::make_shared<int>(i));
    core.register_node(nodes.back());
  }
  EXPECT_TRUE(core.draw());
  EXPECT_EQ(host.clears.back(), true);
  // Destroys 19 of the 20; one live object is enough for draw to return true.
  nodes.resize(1);
  core.draw_scene_below = true;
  // With the scene below drawn first, clear is called with false, so the picture already there is
  // kept.
  EXPECT_TRUE(core.draw());
  EXPECT_EQ(host.below_drawn, 1);
  EXPECT_EQ(host.clears.back(), false);
  nodes.clear();
  // With no live node left draw returns false, yet it still draws the scene below.
  EXPECT_FALSE(core.draw());
  EXPECT_EQ(host.below_drawn, 2);
  host.top = false;  // the scene below is drawn only while the core's process is on top
  core.draw();
  EXPECT_EQ(host.below_drawn, 2);
  EXPECT_EQ(host.clears.back(), true);
}

TEST_F(CoreTest, ActivationAttachesDebugAndRefreshesInputDeactivationStopsRunning) {
  core_t core;
  core.on_activate();
  EXPECT_EQ(host.attached, 1);
  EXPECT_EQ(host.refreshed, 1);
  EXPECT_TRUE(core.running);
  core.on_deactivate();
  EXPECT_FALSE(core.running);
}

TEST_F(CoreTest, HoldersReleaseWhenWatchedObjectGoesOrTimeRunsOut) {
  host.log = nullptr;
  core_t core;
  auto watched = std::make_shared<int>(1);
  auto held = std::make_shared<int>(2);
  std::weak_ptr<int> held_weak = held;
  auto watcher = general::attach(core, std::make_shared<general::watcher_1_t>(watched));
  watcher->hold(std::move(held));
  std::weak_ptr<general::watcher_1_t> watcher_weak = watcher;
  // The core now owns the watcher alone, so its end can be seen through watcher_weak.
  watcher.reset();
  core.advance(0.01);
  EXPECT_FALSE(held_weak.expired());
  // The watcher does not keep the watched object alive. This reset ends it, and the next advance
  // drops the watcher together with what it holds.
  watched.reset();
  core.advance(0.01);
  EXPECT_TRUE(held_weak.expired());
  EXPECT_TRUE(watcher_weak.expired());

  auto timed = std::make_shared<int>(3);
  std::weak_ptr<int> timed_weak = timed;
  // The returned pointer is gone after this statement, so the core keeps the holder. The 0.1 s
  // have not passed after 0.05 s but have after 0.11 s.
  general::attach(core, std::make_shared<general::unsell_t>(0.1))->hold(std::move(timed));
  core.advance(0.05);
  EXPECT_FALSE(timed_weak.expired());
  core.advance(0.06);
  EXPECT_TRUE(timed_weak.expired());
}

}  // namespace
