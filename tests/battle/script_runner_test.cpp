// The battle's script runner on a battle whose scope records what it is asked: a queued request
// starts on a front sub-step of the battle core while no label of the scope runs, one at a time,
// through the one queue that the battle's scope part and the service's scope share.
#include <memory>

#include "battle/services/battle_services.h"
#include "battle_fixture.h"

namespace {

namespace battle = sorvane::battle;

class recording_scope_t final : public battle::script_scope_t {
 public:
  bool run_next_queued_script() override {
    ++starts;
    script_requests().pop_front();
    running = true;
    return true;
  }
  bool label_running() override { return running; }
  int starts = 0;
  bool running = false;
};

class recording_parts_t final : public battle::scene_parts_maker_t {
 public:
  std::unique_ptr<battle::layer_3d_t> make_layer_3d() override { return null_.make_layer_3d(); }
  std::unique_ptr<battle::script_scope_t> open_scope() override {
    auto made = std::make_unique<recording_scope_t>();
    scope = made.get();
    return made;
  }
  void refresh_input_devices() override {}
  recording_scope_t* scope = nullptr;

 private:
  battle::null_scene_parts_maker_t null_;
};

class ScriptRunner : public battle_test::battle_test_t {
 protected:
  ScriptRunner() {
    battle::battle_services().scene_parts.Use(&parts);
    battle = make();
  }
  ~ScriptRunner() override { battle::battle_services().scene_parts.Use(nullptr); }

  void step(bool front) {
    sorvane::advancer::step_t s;
    s.dt = s.running_dt = 0.1;
    s.running = true;
    s.front = front;
    battle->advancers().advance_all(s);
  }

  recording_parts_t parts;
  std::shared_ptr<battle::system_t> battle;
};

TEST_F(ScriptRunner, StartsAQueuedLabelOnAFrontStepWhileNoneRuns) {
  ASSERT_NE(parts.scope, nullptr);
  recording_scope_t& scope = *parts.scope;
  step(true);
  EXPECT_EQ(scope.starts, 0);  // nothing queued

  // What is posted to the battle's scope part is in the service's scope.
  battle->script_requests().push_back({"", "kill", nullptr});
  battle->script_requests().push_back({"", "seize", nullptr});
  EXPECT_EQ(scope.script_requests().size(), 2u);
  step(false);
  EXPECT_EQ(scope.starts, 0);
  step(true);
  EXPECT_EQ(scope.starts, 1);
  step(true);
  EXPECT_EQ(scope.starts, 1);  // the label still runs
  scope.running = false;
  step(true);
  EXPECT_EQ(scope.starts, 2);
  EXPECT_FALSE(battle->has_queued_script());
}

}  // namespace
