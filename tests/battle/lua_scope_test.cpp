// The battle's script scope on a real script engine: the labels the battle queues start one at a
// time as calls of the battle's own script, each request's start function just before its label;
// refused requests are dropped; the battle's scope part and its interface see the one queue the
// scope runs.
#include <memory>
#include <string>
#include <vector>

#include "adv/engine_fixture.h"
#include "battle/interface/battle_interface.h"
#include "battle/services/battle_services.h"
#include "battle/services/lua_scope.h"
#include "battle/system/system.h"
#include "core/scene/driver.h"
#include "interface_fixture.h"

namespace {

using sorvane::battle::lua_scope_t;
using sorvane::core::script_request_t;

// The battle's own script: "top" waits on a page, "kill" notes the value its start function set.
constexpr const char* kOwnPlan =
    R"({top = {}, kill = {function() trace[#trace + 1] = "kill saw " .. tostring(param) return "r" end},
        seize = {{"r"}}})";

class LuaScope : public advtest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    WritePlanScript("own", "own", kOwnPlan);
    ASSERT_EQ(ExecScript(Path("own").c_str(), "top"), 1) << log;
    ASSERT_TRUE(RunScript()) << log;
    ClearTrace();
  }

  // A request of the battle's own script whose start writes to `events` and sets the script global
  // "param" to the label's length, for the label to see.
  script_request_t request(const std::string& label, const std::string& script = "") {
    return {script, label, [this, label] {
              events.push_back("start " + label + " over " + Frames());
              lua_State* L = GetLuaScript()->lua.state;
              lua_pushinteger(L, static_cast<lua_Integer>(label.size()));
              lua_setglobal(L, "param");
            }};
  }

  std::vector<std::string> events;
};

TEST_F(LuaScope, LabelsRunInOrderOneAtATimeEachAfterItsStart) {
  lua_scope_t scope(Path("own"));
  scope.script_requests().push_back(request("kill"));
  scope.script_requests().push_back(request("seize"));

  ASSERT_TRUE(scope.run_next_queued_script()) << log;
  EXPECT_EQ(Frames(), "own:top own:kill");
  EXPECT_TRUE(scope.label_running());
  // The next request waits while the label runs.
  EXPECT_FALSE(scope.run_next_queued_script());
  EXPECT_EQ(scope.script_requests().size(), 1u);

  ASSERT_TRUE(RunScript()) << log;
  EXPECT_EQ(Frames(), "own:top");
  EXPECT_NE(Trace().find("own:jump:kill own:loop:kill kill saw 4"), std::string::npos) << Trace();
  EXPECT_FALSE(scope.label_running());

  ASSERT_TRUE(scope.run_next_queued_script());
  EXPECT_TRUE(scope.script_requests().empty());
  ASSERT_TRUE(RunScript()) << log;
  EXPECT_FALSE(scope.label_running());
  EXPECT_FALSE(scope.run_next_queued_script());

  const std::vector<std::string> expected{"start kill over own:top", "start seize over own:top"};
  EXPECT_EQ(events, expected);
}

TEST_F(LuaScope, RequestsTheEngineRefusesAreDroppedAndTheFirstAcceptedStarts) {
  lua_scope_t scope(Path("own"));
  scope.script_requests().push_back(request("missing"));
  scope.script_requests().push_back(request("kill", "nowhere"));
  scope.script_requests().push_back(request("kill"));
  scope.script_requests().push_back(request("seize"));

  ASSERT_TRUE(scope.run_next_queued_script()) << log;
  EXPECT_EQ(Frames(), "own:top own:kill");
  // The refused ones never ran their start.
  const std::vector<std::string> expected{"start kill over own:top"};
  EXPECT_EQ(events, expected);
  EXPECT_EQ(scope.script_requests().size(), 1u);
  EXPECT_TRUE(Logged("has no label missing")) << log;
  EXPECT_EQ(ScriptErrorCount, 0);
}

TEST_F(LuaScope, NothingStartsWithoutAScriptARunningEngineOrAfterAScriptError) {
  {
    lua_scope_t scope("");  // the battle was not made by a script
    scope.script_requests().push_back(request("kill"));
    EXPECT_FALSE(scope.run_next_queued_script());
  }
  {
    lua_scope_t scope(Path("own"));
    scope.script_requests().push_back(request("kill"));
    ScriptErrorCount = 1;
    EXPECT_FALSE(scope.run_next_queued_script());
    ScriptErrorCount = 0;
  }
  {
    lua_scope_t scope(Path("own"));
    ShutdownScriptEngine();
    scope.script_requests().push_back(request("kill"));
    EXPECT_FALSE(scope.run_next_queued_script());
    EXPECT_EQ(GetLuaScript(), nullptr);  // not started for the request
  }
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(Frames(), "");
}

TEST_F(LuaScope, EndingTheScopeReleasesWhatItsRequestsHold) {
  auto held = std::make_shared<int>(0);
  {
    lua_scope_t scope(Path("own"));
    scope.script_requests().push_back(request("kill"));
    scope.script_requests().push_back({"", "seize", [held] {}});
    ASSERT_TRUE(scope.run_next_queued_script());
    EXPECT_EQ(held.use_count(), 2);
  }
  EXPECT_EQ(held.use_count(), 1);

  // A label whose engine went down has ended.
  lua_scope_t scope(Path("own"));
  scope.script_requests().push_back(request("seize"));
  ASSERT_TRUE(scope.run_next_queued_script());
  EXPECT_TRUE(scope.label_running());
  ShutdownScriptEngine();
  EXPECT_FALSE(scope.label_running());
}

// The battle's scope part takes the service's scope whole: what the interface posts is what the
// scope runs, and the interface's script wait holds until the scope has taken it.
class own_scope_parts_t final : public sorvane::battle::scene_parts_maker_t {
 public:
  explicit own_scope_parts_t(std::string path) : path_(std::move(path)) {}
  std::unique_ptr<sorvane::battle::layer_3d_t> make_layer_3d() override { return null_.make_layer_3d(); }
  std::unique_ptr<sorvane::battle::script_scope_t> open_scope() override {
    return std::make_unique<lua_scope_t>(path_);
  }
  void refresh_input_devices() override {}

 private:
  std::string path_;
  sorvane::battle::null_scene_parts_maker_t null_;
};

TEST_F(LuaScope, TheInterfacePostsIntoTheQueueTheScopeRuns) {
  using namespace sorvane;
  own_scope_parts_t parts(Path("own"));
  battle::battle_services().scene_parts.Use(&parts);
  {
    battle::battle_scope_t scope;
    core::core_t core;
    interface_test::test_layer_t layer;
    Interface::battle_interface_t ui{core, layer, scope, nullptr};
    const auto posted = driver::push_into(ui.impl->primary, ui.post_record("kill", request("kill").start));
    const auto wait = driver::push(posted, ui.wait_adv());
    advancer::step_t step;
    step.dt = step.running_dt = 0.1;
    step.running = step.front = true;
    core.advancers().advance_all(step);
    EXPECT_TRUE(scope.has_queued_script());
    EXPECT_FALSE(wait->finished());

    ASSERT_TRUE(scope.run_next_queued_script()) << log;
    EXPECT_EQ(Frames(), "own:top own:kill");
    EXPECT_TRUE(scope.label_running());
    core.advancers().advance_all(step);
    EXPECT_TRUE(wait->finished());
    ASSERT_TRUE(RunScript()) << log;
    EXPECT_FALSE(scope.label_running());
  }
  battle::battle_services().scene_parts.Use(nullptr);
  EXPECT_EQ(events, std::vector<std::string>{"start kill over own:top"});
}

}  // namespace
