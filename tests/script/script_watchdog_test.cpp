// The script watchdog: a call from the program that does not come back within the time limit, or
// that runs when a stop is asked for, is ended with a script error naming the script and line, and
// the host goes on working. The time comes from a test clock that moves one second per look.
#include <string>
#include <utility>
#include <vector>

#include "core/stop_request.h"
#include "lua_host_fixture.h"
#include "script/script_watchdog.h"

namespace {

LuaState* g_host = nullptr;

// call_back(name): a native function that calls the global function `name` through the host, as
// the engine's native functions call back into scripts.
int CallBack(lua_State* L) {
  lua_pushboolean(L, g_host->CallFunction(lua_tostring(L, 1)) ? 1 : 0);
  return 1;
}

class ScriptWatchdogTest : public LuaHostTest {
 protected:
  void SetUp() override {
    LuaHostTest::SetUp();
    sorvane::script::SetScriptClock([this] { return seconds_ += 1.0; });
    sorvane::script::SetScriptTimeLimit(10);
    g_host = &host;
    lua_register(host.state, "call_back", CallBack);
    Define(
        "function spin()\n"
        "  while true do end\n"
        "end\n"
        "function stubborn()\n"
        "  while true do pcall(spin) end\n"
        "end\n"
        "function busy(n)\n"
        "  local x = 0\n"
        "  for i = 1, n do x = x + i end\n"
        "  return x\n"
        "end\n"
        "function short() return busy(1000) end\n"
        "function calls_back_for_ever()\n"
        "  while true do call_back('short') end\n"
        "end\n"
        "function good() return 1 end\n");
  }
  void TearDown() override {
    sorvane::ClearStopRequest();
    sorvane::script::SetScriptTimeLimit(0);
    sorvane::script::SetScriptClock(nullptr);
    g_host = nullptr;
    LuaHostTest::TearDown();
  }
  bool Logged(const std::string& text) const { return log.find(text) != std::string::npos; }

  double seconds_ = 0.0;
};

TEST_F(ScriptWatchdogTest, AnEndlessLoopIsEndedWithTheScriptAndLineAndTheHostGoesOn) {
  const std::pair<const char*, const char*> loops[] = {
      {"spin", "test:2:"},
      // The error caught by pcall is raised again in the catching loop.
      {"stubborn", "test:5:"},
      // The nested calls from the native function do not start the time again.
      {"calls_back_for_ever", "test:14:"},
  };
  for (const auto& [loop, where] : loops) {
    SCOPED_TRACE(loop);
    log.clear();
    EXPECT_FALSE(host.CallFunction(loop));
    EXPECT_TRUE(Logged(std::string("SCRIPT RUNTIME ERROR : ") + where +
                       " script call ended: it ran for more than 10 s without returning to "
                       "the frame"))
        << log;
    EXPECT_EQ(Top(), 0);
    EXPECT_TRUE(host.CallFunction("good")) << log;
  }
}

TEST_F(ScriptWatchdogTest, EachCallFromTheProgramHasItsOwnTime) {
  // Some ten thousand instructions take a few looks at the clock: well inside the limit each
  // time, although together they take longer than it.
  const std::vector<LuaValue> args{LuaValue::Number(20000)};
  for (int call = 0; call < 4; ++call) EXPECT_TRUE(host.CallFunction("busy", nullptr, 1, &args)) << log;
  EXPECT_GT(seconds_, 10.0);
  EXPECT_FALSE(Logged("script call ended")) << log;
}

TEST_F(ScriptWatchdogTest, AStopRequestEndsARunningCallWithoutATimeLimit) {
  sorvane::script::SetScriptTimeLimit(0);
  sorvane::script::SetScriptClock([] { return 0.0; });
  sorvane::RequestStop();
  EXPECT_FALSE(host.CallFunction("spin"));
  EXPECT_TRUE(Logged("test:2: script call ended: the program is stopping")) << log;
}

TEST_F(ScriptWatchdogTest, WithoutALimitOrAStopNothingIsEnded) {
  sorvane::script::SetScriptTimeLimit(0);
  sorvane::script::SetScriptClock([] {
    static double seconds = 0.0;
    return seconds += 1000.0;
  });
  const std::vector<LuaValue> args{LuaValue::Number(500000)};
  EXPECT_TRUE(host.CallFunction("busy", nullptr, 1, &args)) << log;
}

}  // namespace
