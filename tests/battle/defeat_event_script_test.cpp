// The defeat event through a real Lua state: a unit's death queues the "kill" or "seize" request of
// the battle's script with the battle's interface; the script runner's part is played by the test,
// which calls the request's function just before it runs the label of the sample's battle script.
// The label logs the variables it found.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "adv/variables/script_variables.h"
#include "adv/variables/variable_script_operations.h"
#include "battle/act/death_orders.h"
#include "core/log.h"
#include "interface_fixture.h"
#include "script/bindings/register_script_functions.h"
#include "script/lua_state.h"

namespace {

using namespace sorvane::battle;

// The sample game's script file, as the content build laid it out.
std::string sample_script(const std::string& name) {
  std::ifstream in(std::string(SORVANE_BINARY_DIR) + "/game/script/" + name + ".lua", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class DefeatEventScript : public interface_test::interface_test_t {
 protected:
  void SetUp() override {
    FillScriptVariableOperations();
    UseScriptFunctionSet();
    ASSERT_TRUE(lua.Open());
    for (const char* name : {"adv", "battle"}) {
      const std::string code = sample_script(name);
      ASSERT_FALSE(code.empty()) << name;
      ASSERT_TRUE(lua.DoBuffer(code.data(), code.size(), name)) << name;
    }
    listener = sorvane::AddLogListener([this](std::string_view text) { logged.append(text); });
    EraseVar("BtlParam");
    EraseVar("BtlResult");
  }
  void TearDown() override {
    sorvane::RemoveLogListener(listener);
    SetScriptFunctionRegistrar(nullptr);
    EraseVar("BtlParam");
    EraseVar("BtlResult");
  }

  // Plays the script runner: takes the oldest queued request, calls its function and runs its
  // label of the battle script to its end. False when nothing was queued.
  bool run_queued_label() {
    auto& queue = scope.script_requests();
    if (queue.empty()) return false;
    const sorvane::core::script_request_t request = queue.front();
    queue.pop_front();
    if (request.start) request.start();
    const std::vector<LuaValue> label{LuaValue::String(request.label)};
    return lua.CallFunction("_battle_jump_", nullptr, 0, &label) &&
           lua.CallFunction("_battle_loop_", nullptr, 0, &label);
  }

  LuaState lua;
  int listener = 0;
  std::string logged;
};

TEST_F(DefeatEventScript, KillAndSeizeRunTheLabelWithBothVariablesSet) {
  struct case_t {
    bool mutant;
    std::int32_t capture;
    const char* line;
  };
  for (const case_t& c :
       {case_t{true, 0, "battle: kill 16777728 result 1"}, case_t{false, 0, "battle: kill 16777728 result 0"},
        case_t{false, 1, "battle: seize 16777728 result 1"}, case_t{true, 2, "battle: seize 16777728 result 0"}}) {
    SCOPED_TRACE(c.line);
    logged.clear();
    const auto token = std::make_shared<int>(0);
    const act::position_t start = impl.primary;
    act::present_death(ui, start, 9, 0x01000200, false, c.mutant, false, token, c.capture, false, false);
    step();
    // The presentation waits for the script queue: the death command is not reached yet.
    EXPECT_GT(token.use_count(), 1);
    ASSERT_TRUE(run_queued_label()) << logged;
    EXPECT_NE(logged.find(c.line), std::string::npos) << logged;
    EXPECT_EQ(GetVar("BtlParam"), 0x01000200);
    step();
    step();
    EXPECT_EQ(token.use_count(), 1);  // the queue emptied: dead and the token's release ran
    EXPECT_FALSE(run_queued_label());
  }
}

}  // namespace
