/*
 * Drives the process stack, the text input requests and the pointer glide by hand, one call at a
 * time, and checks the state after each step. Battle and camp are started through factories; the
 * start calls return 1 for a new process, -1 when one is there already and 0 when the factory
 * throws. The stack, the frame scenario slot, the input screen and the glide target are global, so
 * what a test installs has to be taken out again before its locals go.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/shell/frame.h"
#include "app/shell/messages.h"
#include "app/shell/pointer_glide.h"
#include "app/shell/scene_processes.h"
#include "app/shell/text_input.h"

namespace {

namespace process = sorvane::process;
using sorvane::core::core_t;

// Bottom of the stack first, so the last name is the top process.
std::vector<std::string> names() {
  std::vector<std::string> n;
  for (CProcess* p : ProcessStack()) n.push_back(p->name());
  return n;
}

struct counting_core_t : core_t {
  int activations = 0;
  // Counts, then passes the call on, so the base class still does its own activation.
  void on_activate() override {
    ++activations;
    core_t::on_activate();
  }
};

class SceneProcesses : public ::testing::Test {
 protected:
  // Relies on Release taking the process off the stack; otherwise the loop would not end.
  // Processes left by a failed test go here too, before the next test sees them.
  void TearDown() override {
    while (GetTopProcess()) GetTopProcess()->Release();
  }
};

TEST_F(SceneProcesses, BattleGoesBelowTheScriptsOnTopAndStartsOnce) {
  new CProcess("Title");
  new CProcess("Script");
  new CProcess("Script");
  auto core = std::make_shared<counting_core_t>();
  EXPECT_EQ(process::start_battle([&] { return core; }), 1);
  EXPECT_EQ(names(), (std::vector<std::string>{"Title", "Battle", "Script", "Script"}));
  EXPECT_EQ(process::start_battle([&] { return core; }), -1);
  ASSERT_NE(process::BattleProcess(), nullptr);
  EXPECT_EQ(process::BattleProcess()->update_enabled, 0);

  // The second call must change nothing: the core is told of its activation once, hence the count
  // of 1 below.
  process::activate_battle();
  process::activate_battle();
  EXPECT_TRUE(IsTopProcess("Battle"));
  EXPECT_EQ(process::BattleProcess()->active_state, 1);
  EXPECT_EQ(process::BattleProcess()->update_enabled, 1);
  EXPECT_EQ(core->activations, 1);

  process::BattleProcess()->Release();
  // The accessor must give null once the process is released, not a pointer to the old one.
  EXPECT_EQ(process::BattleProcess(), nullptr);
}

TEST_F(SceneProcesses, AFailingFactoryLeavesNoProcess) {
  // The exception has to be caught inside the start call and turned into 0, with no half-made
  // process left on the stack.
  EXPECT_EQ(process::start_battle([]() -> std::shared_ptr<core_t> { throw std::runtime_error("no floor"); }), 0);
  EXPECT_EQ(process::start_camp([]() -> std::shared_ptr<core_t> { throw std::runtime_error("no data"); }), 0);
  EXPECT_TRUE(ProcessStack().empty());
  EXPECT_EQ(process::BattleProcess(), nullptr);
  EXPECT_EQ(process::CurrentCamp(), nullptr);
}

TEST_F(SceneProcesses, CampEndsItselfWhenItsSceneIsOverUnlessKept) {
  EXPECT_EQ(process::start_camp([] { return std::make_shared<core_t>(); }), 1);
  EXPECT_EQ(process::start_camp([] { return std::make_shared<core_t>(); }), -1);
  struct keeping_t : process::scene_owner_t {
    bool stay() override { return keep; }
    bool keep = true;
  };
  const auto owner = std::make_shared<keeping_t>();
  process::CurrentCamp()->owner = owner;
  // Refers into the object that the local `owner` also holds, so it stays valid after the camp has
  // gone.
  bool& keep = owner->keep;
  struct holding_t : shell::NullFrameScenario {
    bool ScriptHoldsFrame() override { return true; }
  } holding;
  shell::FrameScenarioSlot().Use(&holding);
  shell::DrawProcessStack();  // no live node, but the owner keeps it
  EXPECT_TRUE(IsTopProcess("Camp"));
  keep = false;
  shell::DrawProcessStack();
  EXPECT_EQ(FindProcess("Camp"), nullptr);
  EXPECT_EQ(process::CurrentCamp(), nullptr);
  // `holding` is a local whose address the slot was given, so it is taken out before the test
  // returns.
  shell::FrameScenarioSlot().Use(nullptr);
}

TEST(TextInput, ANewRequestCancelsAnUnshownOneAndNoScreenCancelsIt) {
  ResetQuitState();
  auto first = RequestTextInput("name?", "Aya");
  auto second = RequestTextInput("name again?", "Aya");
  EXPECT_EQ(first->state, INPUTTEXTINFO::kCancelled);
  EXPECT_EQ(second->state, INPUTTEXTINFO::kNew);
  EXPECT_EQ(second->max_length, 2147483647);

  std::shared_ptr<INPUTTEXTINFO> shown;
  SetTextInputScreen([&](std::shared_ptr<INPUTTEXTINFO> r) { shown = r; });
  EXPECT_EQ(DispatchPendingMessages(), 2);  // two 1047 messages; the second finds nothing new
  EXPECT_EQ(shown, second);
  EXPECT_EQ(second->state, INPUTTEXTINFO::kShown);
  EXPECT_TRUE(IsTextInputOpen());
  // The test plays the screen's part here: setting the state is all it takes to close the input.
  second->state = INPUTTEXTINFO::kDone;
  EXPECT_FALSE(IsTextInputOpen());

  // Also drops the lambda, which refers to the local `shown`.
  SetTextInputScreen(nullptr);
  auto third = RequestTextInput("again", "");
  EXPECT_TRUE(IsTextInputOpen());  // asked for, not shown yet
  DispatchPendingMessages();
  EXPECT_EQ(third->state, INPUTTEXTINFO::kCancelled);
  EXPECT_FALSE(IsTextInputOpen());
}

TEST(PointerGlide, StepsAFractionOfTheRestAndGivesWayToTheUser) {
  // A pointer that goes where it is warped, with the glide on at speed 4.
  struct pointer_t : pointer_glide_io_t {
    bool pointer(double* x, double* y) override {
      *x = px;
      *y = py;
      return true;
    }
    void warp(int x, int y) override {
      warps.emplace_back(x, y);
      px = x;
      py = y;
    }
    bool auto_move() override { return true; }
    int speed() override { return 4; }
    double px = 0, py = 0;
    std::vector<std::pair<int, int>> warps;
  } io;
  double& px = io.px;
  const std::vector<std::pair<int, int>>& warps = io.warps;

  PointerGlideTarget = {400, 0, -1.0};
  UpdatePointerGlide(1.0 / 60, io);
  // The rest is 400 and the speed 4, so the first step is 400 / 4 = 100; the next is 300 / 4 = 75,
  // which gives 175.
  EXPECT_EQ(warps.back(), (std::pair<int, int>{100, 0}));  // a quarter of the way
  UpdatePointerGlide(1.0 / 60, io);
  EXPECT_EQ(warps.back(), (std::pair<int, int>{175, 0}));
  // A negative x means no target. The limit of 60 steps ends the loop even if the glide never
  // arrives.
  for (int i = 0; i < 60 && PointerGlideTarget.x >= 0; ++i) UpdatePointerGlide(1.0 / 60, io);
  EXPECT_EQ(warps.back(), (std::pair<int, int>{400, 0}));  // reached: the target is dropped
  EXPECT_LT(PointerGlideTarget.x, 0);

  PointerGlideTarget = {0, 0, -1.0};
  UpdatePointerGlide(1.0 / 60, io);
  std::size_t n = warps.size();
  // The pointer is no longer where the last warp put it, which is how the glide can tell that the
  // user moved it. The next update must neither warp nor keep the target.
  px = 350;  // the user moves the pointer
  UpdatePointerGlide(1.0 / 60, io);
  EXPECT_EQ(warps.size(), n);
  EXPECT_LT(PointerGlideTarget.x, 0);
}

}  // namespace
