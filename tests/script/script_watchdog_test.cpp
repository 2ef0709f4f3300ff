// The script watchdog: a call from the program that does not come back within the time limit, or
// that runs when a stop is asked for, is ended with a script error naming the script and line, and
// the host goes on working. The time comes from a test clock that moves one second per look.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <unistd.h>

#include "core/stop_request.h"
#include "lua_host_fixture.h"
#include "script/script_watchdog.h"

namespace {

LuaState* g_watched_host = nullptr;

// call_back(name): a native function that calls the global function `name` through the host, as
// the engine's native functions call back into scripts.
int CallBack(lua_State* L) {
  lua_pushboolean(L, g_watched_host->CallFunction(lua_tostring(L, 1)) ? 1 : 0);
  return 1;
}

class ScriptWatchdogTest : public LuaHostTest {
 protected:
  void SetUp() override {
    LuaHostTest::SetUp();
    sorvane::script::SetScriptClock([this] { return seconds_ += 1.0; });
    sorvane::script::SetScriptTimeLimit(10);
    g_watched_host = &host;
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
    sorvane::script::EndScriptFrames();
    sorvane::ClearStopRequest();
    sorvane::script::SetScriptTimeLimit(0);
    sorvane::script::SetScriptClock(nullptr);
    g_watched_host = nullptr;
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

// Within a frame the calls share its time: a label that jumps to itself, one call after another
// without a frame between them, is ended once the frame has run past the limit; the next frame
// starts afresh.
TEST_F(ScriptWatchdogTest, TheTimeIsTheFramesNotEachCalls) {
  const std::vector<LuaValue> args{LuaValue::Number(20000)};
  sorvane::script::StartScriptFrame();
  int calls = 0;
  while (host.CallFunction("busy", nullptr, 1, &args) && calls < 100) ++calls;
  EXPECT_LT(calls, 10);
  EXPECT_TRUE(Logged("script call ended: it ran for more than 10 s without returning to the frame")) << log;
  // The rest of that frame fails at once, also in a short call.
  EXPECT_FALSE(host.CallFunction("good"));
  sorvane::script::StartScriptFrame();
  EXPECT_TRUE(host.CallFunction("good")) << log;
  EXPECT_TRUE(host.CallFunction("short")) << log;
  // Once no frames run, each call has its own time again.
  sorvane::script::EndScriptFrames();
  for (int call = 0; call < 4; ++call) EXPECT_TRUE(host.CallFunction("busy", nullptr, 1, &args)) << log;
}

TEST_F(ScriptWatchdogTest, ACallIsSeenRunningFromTheNativeFunctionsItCalls) {
  EXPECT_FALSE(sorvane::script::ScriptCallRunning());
  lua_register(host.state, "running", [](lua_State* L) {
    lua_pushboolean(L, sorvane::script::ScriptCallRunning() ? 1 : 0);
    return 1;
  });
  Define("function ask() return running() end\n");
  std::vector<LuaValue> r;
  ASSERT_TRUE(host.CallFunction("ask", &r, 1));
  ASSERT_EQ(r.size(), 1u);
  EXPECT_TRUE(r[0].value.boolean);
  EXPECT_FALSE(sorvane::script::ScriptCallRunning());
}

// The state's memory is capped by its allocator: a script that grows past the cap gets Lua's
// memory error, reported like any script error, and the host goes on working.
TEST(ScriptMemoryLimit, AScriptPastTheCapGetsNotEnoughMemoryAndTheHostGoesOn) {
  std::string log;
  const int listener = sorvane::AddLogListener([&](std::string_view text) { log.append(text); });
  SetScriptMemoryLimit(std::size_t{8} << 20);
  LuaState host;
  ASSERT_TRUE(host.Open());
  SetScriptMemoryLimit(kDefaultScriptMemoryLimit);
  const char* code =
      "function grow() local t = {} for i = 1, 1e9 do t[i] = string.rep('x', 1000) .. i end end\n"
      "function double() local s = 'x' while true do s = s .. s end end\n"
      "function good() return 1 end\n";
  ASSERT_TRUE(host.DoBuffer(code, std::strlen(code), "=test"));
  for (const char* function : {"grow", "double"}) {
    SCOPED_TRACE(function);
    log.clear();
    EXPECT_FALSE(host.CallFunction(function));
    EXPECT_NE(log.find("SCRIPT MEMORY ERROR : not enough memory"), std::string::npos) << log;
    EXPECT_LE(host.memory.used, host.memory.limit);
    lua_gc(host.state, LUA_GCCOLLECT, 0);
    EXPECT_TRUE(host.CallFunction("good")) << log;
  }
  sorvane::RemoveLogListener(listener);
}

// A log file of this run in the temporary folder, so that copies of the test binary running at the
// same time do not write or remove each other's files. A death test's child runs the test again
// from its start in a new process: it takes the mark its parent left in the environment.
std::string OwnTempLog(const std::string& name) {
  constexpr const char* mark = "SORVANE_GUARD_LOG_MARK";
  if (std::getenv(mark) == nullptr) ::setenv(mark, std::to_string(::getpid()).c_str(), 0);
  return testing::TempDir() + name + "-" + std::getenv(mark) + ".log";
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Work inside one native call never reaches the count hook; the guard thread ends the process when
// a stop request, or the time limit, has gone unanswered for the grace period, and says so in the
// log. (It ends it at once: the crash guard is never cleared.)
TEST(ScriptGuard, WhatGoesUnansweredPastTheGracePeriodEndsTheProcessWithALogLine) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string stop_log = OwnTempLog("guard_stop");
  std::remove(stop_log.c_str());
  EXPECT_EXIT(
      {
        SetLogPath(stop_log);
        sorvane::script::StartScriptGuard(0.2);
        sorvane::RequestStop();
        std::this_thread::sleep_for(std::chrono::seconds(20));
        std::exit(0);
      },
      testing::ExitedWithCode(1), "");
  EXPECT_NE(ReadText(stop_log).find("The stop request went unanswered: the program is ended."), std::string::npos);
  std::remove(stop_log.c_str());

  const std::string call_log = OwnTempLog("guard_call");
  std::remove(call_log.c_str());
  EXPECT_EXIT(
      {
        SetLogPath(call_log);
        LuaState host;
        if (!host.Open()) std::exit(2);
        // A native function that never comes back to Lua, as a long pattern match.
        lua_register(host.state, "stuck", [](lua_State*) {
          std::this_thread::sleep_for(std::chrono::seconds(20));
          return 0;
        });
        sorvane::script::SetScriptTimeLimit(0.2);
        sorvane::script::StartScriptGuard(0.2);
        const char* code = "stuck()";
        host.DoBuffer(code, std::strlen(code), "=test");
        std::exit(0);
      },
      testing::ExitedWithCode(1), "");
  EXPECT_NE(
      ReadText(call_log).find("A script call went on past its time limit without answering: the program is ended."),
      std::string::npos);
  std::remove(call_log.c_str());
}

}  // namespace
