// The script protocol: what RunScript does with each loop result, the frame stack and the script
// processes it leaves, and the failures that stop the scenario.
#include <algorithm>

#include "adv/engine/script_engine.h"
#include "adv/engine/script_process.h"
#include "engine_fixture.h"

namespace {

using advtest::EngineTest;

struct ProtocolCase {
  const char* title;
  const char* plan_a;  // plan of script "a", entered at "top"
  const char* plan_b;  // plan of script "b"
  bool ok;
  const char* frames;  // bottom first
  const char* trace;   // after the entry's own jump
  const char* log;     // a line the run must log, or ""
};

const ProtocolCase kCases[] = {
    {"page", "{top = {}}", "{}", true, "a:top", "a:loop:top", ""},
    {"call", R"({top = {{"c", "b", "sub"}}})", "{sub = {}}", true, "a:top b:sub", "a:loop:top b:jump:sub b:loop:sub",
     ""},
    {"call with an empty name calls the same script", R"({top = {{"c", "", "sub"}}, sub = {}})", "{}", true,
     "a:top a:sub", "a:loop:top a:jump:sub a:loop:sub", ""},
    {"call with an empty label keeps the label", R"({top = {{"c", "b", ""}}})", "{top = {}}", true, "a:top b:top",
     "a:loop:top b:jump:top b:loop:top", ""},
    {"execute replaces the top frame", R"({top = {{"e", "b", "x"}}})", "{x = {}}", true, "b:x",
     "a:loop:top b:jump:x b:loop:x", ""},
    {"jump", R"({top = {{"j", nil, "x"}}, x = {}})", "{}", true, "a:x", "a:loop:top a:jump:x a:loop:x", ""},
    {"return from the only frame", R"({top = {{"r"}}})", "{}", true, "", "a:loop:top", ""},
    {"return re-enters the caller at its label", R"({top = {{"c", "b", "sub"}}})", R"({sub = {{"r"}}})", true, "a:top",
     "a:loop:top b:jump:sub b:loop:sub a:jump:top a:loop:top", ""},
    {"unknown code", R"({top = {{"x"}}})", "{}", false, "a:top", "a:loop:top",
     "error: RunScript: result code error. x"},
    {"a number is no code", R"({top = {function() return 5, "b", "x" end}})", "{}", false, "a:top", "a:loop:top",
     "error: RunScript: result code error. number"},
    {"a table is no code", R"({top = {function() return {}, "b", "x" end}})", "{}", false, "a:top", "a:loop:top",
     "error: RunScript: result code error. table"},
    {"call without a script name", R"({top = {{"c", nil, "sub"}}})", "{}", false, "a:top", "a:loop:top",
     "error: RunScript: script name is missing. c"},
    {"execute without a script name", R"({top = {{"e", nil, "sub"}}})", "{}", false, "a:top", "a:loop:top",
     "error: RunScript: script name is missing. e"},
    {"jump without a label", R"({top = {{"j", "", nil}}})", "{}", false, "a:top", "a:loop:top",
     "error: RunScript: label is missing. j"},
    {"call of a missing script", R"({top = {{"c", "nowhere", "sub"}}})", "{}", false, "a:top", "a:loop:top",
     "error: CallScript: script is not found."},
    {"a loop function that fails", R"({top = {function() error("boom") end}})", "{}", false, "a:top", "a:loop:top",
     "SCRIPT RUNTIME ERROR"},
};

TEST_F(EngineTest, LoopResultsDriveTheFrameStack) {
  for (const ProtocolCase& c : kCases) {
    SCOPED_TRACE(c.title);
    ShutdownScriptEngine();
    while (CProcess* top = GetTopProcess()) delete top;
    WritePlanScript("a", "a", c.plan_a);
    WritePlanScript("b", "b", c.plan_b);
    log.clear();

    ASSERT_EQ(ExecScript(Path("a").c_str(), "top"), 1) << log;
    ClearTrace();
    EXPECT_EQ(RunScript(), c.ok) << log;
    EXPECT_EQ(ScriptErrorCount != 0, !c.ok);
    EXPECT_EQ(Frames(), c.frames);
    EXPECT_EQ(Trace(), c.trace);
    // One script process per frame.
    EXPECT_EQ(ScriptProcesses(), ScriptFrameCount());
    if (*c.log) {
      EXPECT_TRUE(Logged(c.log)) << log;
    }
    ScriptErrorCount = 0;
  }
}

TEST_F(EngineTest, EmptyStackRunsNothing) {
  EXPECT_TRUE(RunScript());
  ASSERT_TRUE(StartScriptEngine());
  EXPECT_TRUE(RunScript());
  EXPECT_EQ(Trace(), "");
}

TEST_F(EngineTest, ReturnUnderAnotherProcessLeavesTheFramesForLater) {
  WritePlanScript("a", "a", "{top = {}}");
  WritePlanScript("b", "b", R"({sub = {{"r"}}})");
  ASSERT_EQ(ExecScript(Path("a").c_str(), "top"), 1);
  CProcess* camp = new CProcess("Camp");
  ASSERT_EQ(CallScript(Path("b").c_str(), "sub"), 1);
  ClearTrace();

  EXPECT_TRUE(RunScript());
  EXPECT_EQ(Trace(), "b:loop:sub");  // the caller is not re-entered while the camp is on top
  EXPECT_EQ(Frames(), "a:top");
  EXPECT_EQ(GetTopProcess(), camp);
  delete camp;
}

// The frame holds the script process it updates; a return from a called script drops that
// process and the caller's jump drops the caller's, never the held one twice.
TEST_F(EngineTest, ReturnWhileTheFrameHoldsTheCalledScriptsProcess) {
  WritePlanScript("a", "a", "{top = {}}");
  WritePlanScript("b", "b", R"({sub = {{"r"}}})");
  ASSERT_EQ(ExecScript(Path("a").c_str(), "top"), 1);
  ASSERT_EQ(CallScript(Path("b").c_str(), "sub"), 1);
  CProcess* called = GetTopProcess();
  ClearTrace();
  {
    process_hold_t hold(called);
    EXPECT_TRUE(RunScript());
    // Released but still held: off the stack already, so the caller's process was the one replaced.
    EXPECT_EQ(std::count(ProcessStack().begin(), ProcessStack().end(), called), 0);
    EXPECT_EQ(called->ref_count(), 1);
  }
  EXPECT_EQ(Trace(), "b:loop:sub a:jump:top a:loop:top");
  EXPECT_EQ(Frames(), "a:top");
  EXPECT_EQ(ScriptProcesses(), ScriptFrameCount());
}

TEST_F(EngineTest, FailedExecuteLeavesTheStackOneShorter) {
  WritePlanScript("a", "a", "{top = {}}");
  WritePlanScript("b", "b", "{sub = {}}");
  ASSERT_EQ(ExecScript(Path("a").c_str(), "top"), 1);
  ASSERT_EQ(CallScript(Path("b").c_str(), "sub"), 1);
  ASSERT_EQ(ScriptProcesses(), 2);

  EXPECT_EQ(ExecScript(Path("missing").c_str(), "top"), 0);
  EXPECT_EQ(Frames(), "a:top");
  EXPECT_EQ(ScriptProcesses(), 1);
  EXPECT_TRUE(Logged("error: ExecScript: script is not found."));
  EXPECT_TRUE(Logged("-- Script call stack"));
}

TEST_F(EngineTest, RunScriptRefusesAfterAnErrorUntilTheNextCall) {
  WritePlanScript("a", "a", R"({top = {function() error("boom") end}, again = {}})");
  ASSERT_EQ(ExecScript(Path("a").c_str(), "top"), 1);
  ClearTrace();
  EXPECT_FALSE(RunScript());
  EXPECT_FALSE(RunScript());
  EXPECT_EQ(Trace(), "a:loop:top");  // the second run did not call Lua

  // The next call into Lua starts with the count at 0 again.
  ASSERT_EQ(ExecScript(nullptr, "again"), 1);
  EXPECT_TRUE(RunScript());
  EXPECT_EQ(Frames(), "a:again");
}

TEST_F(EngineTest, StackQueries) {
  WritePlanScript("a", "a", "{top = {}}");
  WritePlanScript("b", "b", "{sub = {}}");
  EXPECT_EQ(GetCurrentScriptLabel(), nullptr);
  ASSERT_EQ(ExecScript(Path("a").c_str(), "top"), 1);
  ASSERT_EQ(CallScript(Path("b").c_str(), "sub"), 1);
  EXPECT_STREQ(GetCurrentScriptLabel(), "sub");
  EXPECT_STREQ(GetScriptNameAt(0), "b");
  EXPECT_STREQ(GetScriptNameAt(1), "a");
  EXPECT_EQ(GetScriptNameAt(2), nullptr);
  EXPECT_EQ(GetScriptNameAt(-1), nullptr);
  // The frame function draws the script process only while frames exist.
  EXPECT_EQ(ScriptFrameCount(), 2);
}

TEST_F(EngineTest, NamesLeavingTheGameFolderAreRefused) {
  // A script outside the game folder, named from a script and through _include.
  std::ofstream(base_ / "outside.lua") << "outside_ran = true\n";
  std::filesystem::create_directories(base_ / "user" / "script");
  std::ofstream(base_ / "user" / "script" / "mine.lua") << "outside_ran = true\n";
  WritePlanScript("a", "a", R"({top = {{"e", "..\\..\\outside", "top"}}})");
  ASSERT_EQ(ExecScript(Path("a").c_str(), "top"), 1);
  EXPECT_FALSE(RunScript());
  EXPECT_TRUE(Logged("Path refused"));
  EXPECT_FALSE(IncludeScript("../../outside"));
  EXPECT_FALSE(IncludeScript((base_ / "user" / "script" / "mine").string().c_str()));
  EXPECT_EQ(CallScript((base_ / "user" / "script" / "mine.lua").string().c_str(), "top"), 0);

  lua_State* L = GetLuaScript()->lua.state;
  lua_getglobal(L, "outside_ran");
  EXPECT_TRUE(lua_isnil(L, -1));
  lua_pop(L, 1);
}

}  // namespace
