// Script files: the identifier rule, loading once, labels, _include and the engine's start.
#include "adv/engine/script_engine.h"
#include "adv/engine/script_engine_hooks.h"
#include "adv/engine/script_frame.h"
#include "adv/variables/script_variables.h"
#include "engine_fixture.h"

namespace {

using advtest::EngineTest;

// A plain TEST without the fixture: the paths go to ScriptFrame::Make as text only, and no such
// files are created.
TEST(ScriptFrameTest, NameAndIdentifierRule) {
  struct Case {
    const char* path;
    const char* name;
    // Scripts build their global function names from this part, as in _my_story_loop_ for
    // my-story.lua, so each character that cannot stand in a Lua name has to become an underscore.
    const char* identifier;
  };
  // Only the last extension is cut, so a.b.lua keeps the name a.b. The pair 95 5C must be read as
  // one character: taken as a path separator, its second byte would leave an empty name.
  const Case cases[] = {
      {"/game/script/trial.lua", "trial", "trial"},
      {"/game/script/my-story.scb", "my-story", "my_story"},
      {"C:\\game\\script\\ch1 v2.lua", "ch1 v2", "ch1_v2"},
      // A double-byte character stands as two underscores, also when its second byte is '\'.
      {"/game/script/\x82\xA0x.lua", "\x82\xA0x", "__x"},
      {"/game/script/\x95\x5C.lua", "\x95\x5C", "__"},
      {"/game/script/a.b.lua", "a.b", "a_b"},
      {"/game/script/", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ScriptFrame frame = ScriptFrame::Make(c.path, "top");
    EXPECT_EQ(frame.name, c.name);
    EXPECT_EQ(frame.identifier, c.identifier);
  }
}

TEST_F(EngineTest, ScriptsWithHyphensAndDoubleByteNamesAreDriven) {
  // The raw string leaves \130\160 for Lua to decode. These are decimal escapes for the bytes 82
  // A0, the file name written below.
  WritePlanScript("my-story", "my_story", R"({top = {{"c", "\130\160", "sub"}}})");
  WritePlanScript("\x82\xA0", "__", "{sub = {}}");
  ASSERT_EQ(ExecScript(Path("my-story").c_str(), "top"), 1) << log;
  EXPECT_TRUE(RunScript()) << log;
  EXPECT_EQ(Frames(), "my-story:top \x82\xA0:sub");
}

TEST_F(EngineTest, AScriptFileRunsOnce) {
  WriteScript("once",
              "loads = (loads or 0) + 1\n_once_jump_ = function() end\n"
              "_once_loop_ = function() end\n");
  // Reads the global straight from the Lua state and pops it, so the Lua stack is left as it was.
  // A missing global would count as 0.
  auto loads = [] {
    lua_State* L = GetLuaScript()->lua.state;
    lua_getglobal(L, "loads");
    const int n = static_cast<int>(lua_tonumber(L, -1));
    lua_pop(L, 1);
    return n;
  };
  // Four uses follow: two executes, a call with a null path, which stays in the current script,
  // and an include. The chunk must have run just once after all of them.
  ASSERT_EQ(ExecScript(Path("once").c_str(), "top"), 1);
  ASSERT_EQ(ExecScript(Path("once").c_str(), "top"), 1);
  ASSERT_EQ(CallScript(nullptr, "next"), 1);
  ASSERT_TRUE(IncludeScript("once"));
  EXPECT_EQ(loads(), 1);
  // The same file under a path written differently runs again.
  ASSERT_TRUE(IncludeScript("ONCE"));
  EXPECT_EQ(loads(), 2);
}

TEST_F(EngineTest, AFailedChunkIsTriedAgain) {
  ASSERT_TRUE(StartScriptEngine());
  WriteScript("broken", "this is not lua");
  // A chunk that fails to compile is not remembered as loaded, so the corrected file is read under
  // the same name.
  EXPECT_FALSE(IncludeScript("broken"));
  EXPECT_TRUE(Logged("SCRIPT SYNTAX ERROR"));
  WriteScript("broken", "fixed = true\n");
  EXPECT_TRUE(IncludeScript("broken"));
  WriteScript("empty", "");
  // An empty file is a failed load, although empty text is a valid Lua chunk.
  EXPECT_FALSE(IncludeScript("empty"));
  EXPECT_FALSE(IncludeScript("missing"));
  EXPECT_TRUE(Logged("error: LoadScript: script is not found."));
}

// SetUp writes proto.lua but does not start the engine, so the refusal comes from the missing
// engine and not from a missing file.
TEST_F(EngineTest, IncludeNeedsTheEngine) { EXPECT_FALSE(IncludeScript("proto")); }

TEST_F(EngineTest, IsExistLabel) {
  WritePlanScript("a", "a", "{top = {}, second = {}}");
  WritePlanScript("b", "b", "{far = {}}");
  // Defines no _mute_exist_ function, so the label question cannot be answered: it is logged and
  // gives false.
  WriteScript("mute", "_mute_jump_ = function() end\n");
  EXPECT_FALSE(IsExistLabel(nullptr, "top"));  // no frame yet
  ASSERT_EQ(ExecScript(Path("a").c_str(), "top"), 1);

  EXPECT_TRUE(IsExistLabel(nullptr, "second"));
  EXPECT_FALSE(IsExistLabel(nullptr, "far"));
  // A script not on the stack is loaded to be asked.
  EXPECT_TRUE(IsExistLabel(Path("b").c_str(), "far"));
  // A frame's path matches without regard to case.
  std::string upper = Path("A");
  EXPECT_TRUE(IsExistLabel(upper.c_str(), "second"));
  EXPECT_FALSE(IsExistLabel(Path("mute").c_str(), "top"));
  EXPECT_TRUE(Logged("the function not found."));
  EXPECT_FALSE(IsExistLabel(Path("missing").c_str(), "top"));

  // Here the label comes first, then a bare script name instead of a path. Both "" and "*" mean
  // the current script.
  EXPECT_TRUE(ScriptLabelExists("second", ""));
  EXPECT_TRUE(ScriptLabelExists("second", "*"));
  EXPECT_TRUE(ScriptLabelExists("far", "b"));
  // The running script a does have "top", but a named script is asked alone.
  EXPECT_FALSE(ScriptLabelExists("top", "b"));
}

TEST_F(EngineTest, StartRunsGlobalReloadAndInitOnce) {
  WriteScript("_global",
              "order = (order or '') .. 'load '\n"
              "function reload() print('reload ran') end\n"
              "function init() print('init ran') end\n");
  ShutdownScriptEngine();
  log.clear();
  ASSERT_TRUE(StartScriptEngine());
  ShutdownScriptEngine();
  ASSERT_TRUE(StartScriptEngine());
  // Whether this process already ran init() is not known here, but never at the second start.
  const std::size_t second_reload = log.rfind("reload ran");
  ASSERT_NE(second_reload, std::string::npos);
  // Searching from the last reload onward leaves out an init() run by the first start.
  EXPECT_EQ(log.find("init ran", second_reload), std::string::npos);
  EXPECT_NE(log.find("reload ran"), second_reload);
  EXPECT_NE(GetScriptEngineHost(), nullptr);
  ShutdownScriptEngine();
  EXPECT_EQ(GetScriptEngineHost(), nullptr);
  EXPECT_EQ(GetLuaScript(), nullptr);
}

TEST_F(EngineTest, EngineLifetimeAndScriptVariables) {
  SetVar("story", 3);
  SetGlobalVar("kept", 1);
  ASSERT_TRUE(StartScriptEngine());
  for (const char* name : {"SystemFlag", "CompleteFlag", "MazeClear", "MazeID"}) EXPECT_TRUE(IsMemoryVarName(name));
  ShutdownScriptEngine();
  EXPECT_FALSE(HasVar("story"));
  EXPECT_TRUE(HasGlobalVar("kept"));
  // Global variables outlive the engine and TearDown does not clear them, so "kept" would reach
  // later tests in this process.
  GlobalVariables().clear();
}

TEST_F(EngineTest, StartWithoutGlobalIsLoggedOnly) {
  std::filesystem::remove(content_ / "script" / "_global.lua");
  // SetUp wrote a _global script, hence the removal above. The start still succeeds without it.
  EXPECT_TRUE(StartScriptEngine());
  EXPECT_TRUE(Logged("error: LoadScript: script is not found."));
  EXPECT_NE(GetLuaScript(), nullptr);
}

TEST_F(EngineTest, RestartRunsTheRestartLabelAfterTheReset) {
  WritePlanScript("trial", "trial", "{top = {}, restart = {}}");
  ASSERT_EQ(ExecScript(Path("trial").c_str(), "top"), 1);
  SetVar("Money", 5);
  RestartGame();
  EXPECT_FALSE(HasVar("Money"));  // the game reset ran first
  EXPECT_EQ(Frames(), "trial:restart");
  // The old frame at "top" went together with its process, so the restart does not pile up on the
  // stack.
  EXPECT_EQ(ScriptProcesses(), 1);
}

}  // namespace
