/*
 * Compares the text written for Lua errors, from the list of stack frames with their variables to
 * dumps of whole tables. An error raised in a script passes through the host's handler into the
 * log, where the tests look for it; errors inside a coroutine come back as the second result of
 * coroutine_resume. Much of the rest concerns limits: tables that contain themselves, deep
 * nesting, endless resumes and error texts that grow at each level must all end in bounded output.
 * The path resolver is global, so the test that sets it also removes it.
 */
#include "script/lua_traceback.h"

#include <regex>
#include <sstream>
#include <vector>

#include "lua_host_fixture.h"

namespace {

// The search goes on one character after each hit, so overlapping matches count separately: "aa"
// occurs twice in "aaa".
std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST_F(LuaHostTest, TracebackStartsAtTheFirstLuaFrameWithUpvaluesAndLocals) {
  Define(
      "local up = 'u'\n"
      "function inner(a)\n"
      "  local secret = {1, 2, key = up}\n"
      "  local _hidden = 1\n"
      "  error('boom')\n"
      "end\n"
      "function outer() inner(7) end\n");
  // The frame of error() itself is native and lies above the first Lua frame, so it is not listed.
  // Upvalues come before locals, the local whose name starts with an underscore is missing, and
  // list items are written without keys ahead of the named ones. A frame with no variables ends in
  // "--".
  EXPECT_FALSE(host.CallFunction("outer"));
  EXPECT_EQ(log,
            "script\\LuaScript : calling function<outer> : SCRIPT RUNTIME ERROR : test:5: boom\r\n"
            "-- Lua call stack\r\n"
            "\"test\"(5): inner() up=\"u\" a=7 secret={1,2, \"key\"=\"u\"}\r\n"
            "\"test\"(7):--\r\n"
            "\r\n");
}

TEST_F(LuaHostTest, NativeFramesAfterTheFirstLuaFrameAreShown) {
  Define("function each() table.foreach({1}, function(k, v) error('in callback') end) end\n");
  // Native frames are skipped only at the top: error() is left out again, while foreach, which
  // lies below the callback, gets its own line.
  EXPECT_FALSE(host.CallFunction("each"));
  EXPECT_NE(log.find("-- Lua call stack\r\n\"test\"(1): k=1 v=1\r\n\"[C]\": foreach()\r\n\"test\"(1):--"),
            std::string::npos)
      << log;
}

// Holds the name the resolver was given, which shows that the separators were normalised before it
// was asked.
std::string g_resolved_from;
std::string ResolveScriptPath(const std::string& name) {
  g_resolved_from = name;
  return "scripts\\" + name;
}

TEST_F(LuaHostTest, FileChunksShowTheirNormalisedPath) {
  SetScriptSourcePathResolver(ResolveScriptPath);
  const char* code = "\n  error('x')\n";
  EXPECT_FALSE(host.DoBuffer(code, std::strlen(code), "@dir/sub/\\a.lua"));
  SetScriptSourcePathResolver(nullptr);
  EXPECT_EQ(g_resolved_from, "dir\\sub\\a.lua");
  EXPECT_NE(log.find("SCRIPT RUNTIME ERROR : dir\\sub\\a.lua:2: x\r\n-- Lua call stack\r\n"
                     "scripts\\dir\\sub\\a.lua(2):--\r\n"),
            std::string::npos)
      << log;
}

TEST(NormalizePathSeparatorsTest, SlashesAndSlashBackslashPairsBecomeOneBackslash) {
  // Only a slash followed by a backslash is merged. An existing pair of backslashes stays a pair,
  // and two slashes turn into two backslashes.
  EXPECT_EQ(NormalizePathSeparators("a/b/\\c\\\\d//e"), "a\\b\\c\\\\d\\\\e");
  // The second byte of a double-byte character may be a backslash; it is left alone.
  EXPECT_EQ(NormalizePathSeparators("\x95\\/x"), "\x95\\\\x");
}

TEST_F(LuaHostTest, SelfReferencingAndDeepTablesEndInTheDump) {
  Define(
      "function dump()\n"
      "  local deep = {}\n"
      "  local c = deep\n"
      "  for i = 1, 40 do c.n = {} c = c.n end\n"
      "  local t = {name = 't'}\n"
      "  t.self = t\n"
      "  local g = _G\n"
      "  error('stop')\n"
      "end\n");
  EXPECT_FALSE(host.CallFunction("dump"));
  EXPECT_TRUE(std::regex_search(log, std::regex("\"self\"=\\{0x[0-9a-f]+\\}"))) << log;
  const std::size_t deep = log.find(" deep={");
  ASSERT_NE(deep, std::string::npos) << log;
  // The part is cut off before " c=" so that only the dump of deep is counted. The bounds leave
  // the exact depth limit open: more than one level must be written, but not all 40, and the level
  // where the dump stops shows an address instead of its contents.
  const std::string deep_text = log.substr(deep, log.find(" c=", deep) - deep);
  EXPECT_GT(Count(deep_text, "\"n\"={"), 1u);
  EXPECT_LT(Count(deep_text, "\"n\"={"), 40u);
  EXPECT_TRUE(std::regex_search(deep_text, std::regex("\"n\"=\\{0x[0-9a-f]+\\}")));

  // The global table holds itself (_G, package.loaded._G): it is written once, in full.
  std::ostringstream out;
  lua_getglobal(host.state, "_G");
  // Writing the value leaves it on the stack, so it is popped afterwards. The bit32 entry shows
  // that other tables are still written out, and the closing brace that the text was not cut
  // short.
  WriteLuaValue(out, host.state, -1, true, true);
  lua_pop(host.state, 1);
  const std::string text = out.str();
  EXPECT_TRUE(std::regex_search(text, std::regex("\"_G\"=\\{0x[0-9a-f]+\\}")));
  EXPECT_NE(text.find("\"bit32\"={"), std::string::npos);
  EXPECT_EQ(text.back(), '}');
}

TEST_F(LuaHostTest, CoroutineResumeKeepsTheCoroutineStackInItsError) {
  Define(
      "function co_error()\n"
      "  local co = coroutine.create(function(x) local y = x * 2; error('bad ' .. y) end)\n"
      "  return coroutine_resume(co, 4)\n"
      "end\n"
      "function co_values()\n"
      "  local co = coroutine.create(function(a) local b = coroutine.yield(a + 1) return b * 2 "
      "end)\n"
      "  local ok1, v1 = coroutine_resume(co, 1)\n"
      "  local ok2, v2 = coroutine_resume(co, 5)\n"
      "  local ok3, v3 = coroutine_resume(co)\n"
      "  local ok4, v4 = pcall(coroutine_resume, 1)\n"
      "  return ok1, v1, ok2, v2, ok3, v3, ok4, v4\n"
      "end\n");

  std::vector<LuaValue> r;
  ASSERT_TRUE(host.CallFunction("co_error", &r, 2));
  ASSERT_EQ(r.size(), 2u);
  EXPECT_FALSE(r[0].value.boolean);
  // The argument 4 gives y = 8, and both appear in the frame, which belongs to the coroutine and
  // not to co_error.
  EXPECT_EQ(r[1].text, "test:2: bad 8\r\n-- Lua call stack\r\n\"test\"(2): x=4 y=8--\r\n");

  r.clear();
  // Resuming with 1 yields 1 + 1 = 2, and resuming with 5 returns 5 * 2 = 10. The third resume
  // finds the coroutine finished and gets false with a plain message, while an argument that is no
  // coroutine raises an error, which pcall catches.
  ASSERT_TRUE(host.CallFunction("co_values", &r, 8));
  ASSERT_EQ(r.size(), 8u);
  EXPECT_TRUE(r[0].value.boolean);
  EXPECT_EQ(r[1].value.number, 2);
  EXPECT_TRUE(r[2].value.boolean);
  EXPECT_EQ(r[3].value.number, 10);
  EXPECT_FALSE(r[4].value.boolean);
  EXPECT_EQ(r[5].text, "cannot resume dead coroutine");
  EXPECT_FALSE(r[6].value.boolean);
  EXPECT_NE(r[7].text.find("coroutine expected"), std::string::npos) << r[7].text;
}

TEST_F(LuaHostTest, EndlesslyNestedResumesStopWithAnError) {
  Define(
      "function nest()\n"
      "  local depth, failure = 0, nil\n"
      "  local function f()\n"
      "    depth = depth + 1\n"
      "    local ok, err = coroutine_resume(coroutine.create(f))\n"
      "    if not ok and not failure then failure = err end\n"
      "  end\n"
      "  f()\n"
      "  return depth, failure\n"
      "end\n");
  std::vector<LuaValue> r;
  ASSERT_TRUE(host.CallFunction("nest", &r, 2));
  ASSERT_EQ(r.size(), 2u);
  // Each level resumes a new coroutine, which uses up native stack until Lua refuses. The
  // innermost failure is the one kept, and the levels above it return normally. The bound of 100
  // shows real nesting without fixing the limit.
  EXPECT_GT(r[0].value.number, 100);
  EXPECT_EQ(r[1].text.rfind("C stack overflow\r\n", 0), 0u) << r[1].text;
}

// Each level raises the error text it got again, its traceback (which shows the text as a local)
// and all: without a cap the text would double at every level.
TEST_F(LuaHostTest, AnErrorRaisedAgainAtEveryNestingLevelStaysBounded) {
  Define(
      "function nest(levels)\n"
      "  local function f(n)\n"
      "    if n == 0 then error(string.rep('x', 100)) end\n"
      "    local ok, err = coroutine_resume(coroutine.create(f), n - 1)\n"
      "    error(err, 0)\n"
      "  end\n"
      "  local ok, err = coroutine_resume(coroutine.create(f), levels)\n"
      "  return err\n"
      "end\n");
  // Forty doublings of a text of 100 characters would come to about 10^14 characters, so this
  // finishes only if the text is capped at each level.
  const std::vector<LuaValue> args{LuaValue::Number(40)};
  std::vector<LuaValue> r;
  ASSERT_TRUE(host.CallFunction("nest", &r, 1, &args)) << log;
  ASSERT_EQ(r.size(), 1u);
  // The 64 extra characters leave room for the note about the omitted rest. The text is cut at its
  // end, so the original message stays in front.
  EXPECT_LE(r[0].text.size(), kMaxLuaErrorText + 64);
  EXPECT_NE(r[0].text.find("(the rest of the error text is left out)"), std::string::npos);
  EXPECT_EQ(r[0].text.rfind("test:", 0), 0u) << r[0].text.substr(0, 200);
}

}  // namespace
