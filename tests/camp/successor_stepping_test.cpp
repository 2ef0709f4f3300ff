// The process beneath a camp: which one is stepped for which facility, how the script is stepped on
// top with the camp paused and the scenario held (all put back, also after a throw), and that a
// process gone from the stack is not stepped again, not even through a new one at its address.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "adv/process/scenario_play_state.h"
#include "camp/process_advancer.h"
#include "camp_fixture.h"

namespace {

using camp_test::CampEnv;
using camp_test::system_t;
using camp_test::test_process_t;

class SuccessorStepping : public CampEnv {};

struct successor_case_t {
  bool script, no_battle;
  const char* present;  // the process beneath the camp
  bool stepped, on_top;
};

TEST_F(SuccessorStepping, EachFacilityStepsItsProcessTheWayItsFlagsSay) {
  const successor_case_t cases[] = {
      {true, true, "Script", true, true},                                           // the full camp from the script
      {false, false, "Battle", true, false},                                        // the full camp from a battle
      {false, true, "Script", false, false},                                        // a shop: nothing runs beneath it
      {false, true, "Battle", false, false}, {true, true, "Battle", false, false},  // no "Script" to step
  };
  for (const successor_case_t& c : cases) {
    SCOPED_TRACE(std::string(c.present) + (c.script ? " script" : "") + (c.no_battle ? " no-battle" : ""));
    test_process_t* below = push_process(c.present);
    test_process_t* camp = push_process("Camp");
    bool top_inside = false, camp_flag_inside = true;
    int hold_inside = -1;
    below->on_update = [&] {
      top_inside = IsTopProcess(c.present);
      camp_flag_inside = camp->update_enabled != 0;
      hold_inside = ScenarioPlay().advHoldCount;
    };
    make_camp(c.script, c.no_battle).advance(0.01);
    EXPECT_EQ(below->updates > 0, c.stepped);
    if (c.stepped) {
      EXPECT_DOUBLE_EQ(below->last_dt, 0.01);
      EXPECT_EQ(top_inside, c.on_top);
      EXPECT_EQ(camp_flag_inside, !c.on_top);
      EXPECT_EQ(hold_inside, c.on_top ? 1 : 0);
    }
    EXPECT_TRUE(IsTopProcess("Camp"));
    EXPECT_EQ(camp->update_enabled, 1);
    EXPECT_EQ(ScenarioPlay().advHoldCount, 0);
    TearDown();
    SetUp();
  }
}

TEST_F(SuccessorStepping, AThrowingUpdatePutsTheCounterTheFlagAndTheTopBack) {
  test_process_t* script = push_process("Script");
  test_process_t* camp = push_process("Camp");
  script->on_update = [] { throw std::runtime_error("script failed"); };
  system_t& system = make_camp(true, true);
  EXPECT_THROW(system.advance(0.01), std::runtime_error);
  EXPECT_TRUE(IsTopProcess("Camp"));
  EXPECT_EQ(camp->update_enabled, 1);
  EXPECT_EQ(ScenarioPlay().advHoldCount, 0);
  EXPECT_EQ(camp->ref_count(), 1);  // the hold on the camp was dropped
}

// With the system menu open over the camp the script is stepped on top all the same; afterwards the
// camp is back above the script and the menu above the camp, so that when the menu closes the camp,
// not the script, is the top process (the script waits for the camp).
TEST_F(SuccessorStepping, TheOrderAboveTheScriptIsPutBackWithTheSystemMenuOverTheCamp) {
  test_process_t* script = push_process("Script");
  test_process_t* camp = push_process("Camp");
  test_process_t* menu = push_process("SystemMenu");
  bool script_on_top = false;
  script->on_update = [&] { script_on_top = IsTopProcess("Script"); };
  make_camp(true, true).advance(0.01);
  EXPECT_TRUE(script_on_top);
  EXPECT_EQ(GetProcessAt(0), menu);
  EXPECT_EQ(GetProcessAt(1), camp);
  EXPECT_EQ(GetProcessAt(2), script);
}

// Stepped on top, the stepper answers whether the process that was on top before came back: not when
// the script's update closed the menu that stood over the camp.
TEST_F(SuccessorStepping, TheStepAnswersWhetherTheFormerTopCameBack) {
  test_process_t* script = push_process("Script");
  push_process("Camp");
  test_process_t* menu = push_process("SystemMenu");
  const std::shared_ptr<sorvane::camp::process_advancer_t> stepper = sorvane::camp::make_process_advancer(script, true);
  EXPECT_TRUE(stepper->advance({0.01}));
  script->on_update = [&] {
    std::erase(processes_, menu);
    menu->Release();
  };
  EXPECT_FALSE(stepper->advance({0.01}));
  EXPECT_TRUE(IsTopProcess("Camp"));
}

// Made in one storage, so that a process made after the first one is gone lies at its address.
class reused_storage_t {
 public:
  test_process_t* make(const char* name) { return new (storage_) test_process_t(name); }
  void destroy(test_process_t* p) { p->~test_process_t(); }

 private:
  alignas(test_process_t) unsigned char storage_[sizeof(test_process_t)];
};

TEST_F(SuccessorStepping, AScriptGoneMidCampIsNotSteppedAgainNotEvenANewOneAtItsAddress) {
  reused_storage_t storage;
  test_process_t* first = storage.make("Script");
  push_process("Camp");
  system_t& system = make_camp(true, true);
  system.advance(0.01);
  EXPECT_EQ(first->updates, 1);

  storage.destroy(first);
  test_process_t* second = storage.make("Script");
  ASSERT_EQ(static_cast<void*>(second), static_cast<void*>(first));
  ASSERT_NE(FindProcess("Script"), nullptr);
  system.advance(0.01);
  system.advance(0.01);
  EXPECT_EQ(second->updates, 0);
  EXPECT_TRUE(system.suicides().empty());  // the stepper left
  storage.destroy(second);
}

}  // namespace
