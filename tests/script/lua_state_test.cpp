/*
 * Checks how the host runs Lua code and reports what goes wrong: calls by name with converted
 * arguments and results, chunks run from a buffer, logged errors, print, and reopening. Values
 * cross the border as LuaValue, and failures show up in three places that the tests compare: the
 * returned bool, ScriptErrorCount and the log. The count belongs to the latest call, so a call
 * made from within another call resets it for both. Throughout, the stack must end at the height
 * it had before the call.
 */
#include <vector>

#include "lua_host_fixture.h"

namespace {

TEST_F(LuaHostTest, CallByNameConvertsArgumentsAndResults) {
  Define(
      "function many() return true, 2.5, 'text', nil, {}, print end\n"
      "function echo(...) return ... end\n");

  // A null text means that the text is not compared, and the number is compared only for rows of
  // the number type.
  struct Expected {
    int type;
    double number;
    const char* text;
  };
  const Expected expected[] = {
      {LuaValue::kBoolean, 0, nullptr},  // true, checked below
      {LuaValue::kNumber, 2.5, nullptr}, {LuaValue::kString, 0, "text"}, {LuaValue::kNil, 0, nullptr},  // nil
      {LuaValue::kNil, 0, nullptr},                                                                     // a table
      {LuaValue::kNil, 0, nullptr},                                                                     // a function
      {LuaValue::kNil, 0, nullptr},  // fewer values than asked
  };

  const int top = Top();
  std::vector<LuaValue> results;
  // The function returns six values and seven are asked for, so the last one is filled up with
  // nil. Tables and functions have no LuaValue form and also arrive as nil, which keeps the later
  // results at their positions.
  ASSERT_TRUE(host.CallFunction("many", &results, 7));
  EXPECT_EQ(Top(), top);
  ASSERT_EQ(results.size(), 7u);
  for (std::size_t i = 0; i < results.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(results[i].type, expected[i].type);
    if (expected[i].type == LuaValue::kNumber) {
      EXPECT_EQ(results[i].value.number, expected[i].number);
    }
    if (expected[i].text) {
      EXPECT_EQ(results[i].text, expected[i].text);
    }
  }
  EXPECT_TRUE(results[0].value.boolean);
  EXPECT_STREQ(LuaValue::GetString(results, 2), "text");
  // GetString does not convert: the number at index 1 gives null, and so does index 9, which lies
  // past the end.
  EXPECT_EQ(LuaValue::GetString(results, 1), nullptr);
  EXPECT_EQ(LuaValue::GetString(results, 9), nullptr);

  results.clear();
  // LUA_MULTRET takes what the function returned without padding, hence six results instead of
  // seven.
  ASSERT_TRUE(host.CallFunction("many", &results, LUA_MULTRET));
  EXPECT_EQ(results.size(), 6u);

  const std::vector<LuaValue> args = {LuaValue::Boolean(false), LuaValue::Number(-3.25), LuaValue("x"),
                                      LuaValue::Nil()};
  results.clear();
  ASSERT_TRUE(host.CallFunction("echo", &results, 4, &args));
  ASSERT_EQ(results.size(), 4u);
  EXPECT_EQ(results[0].type, LuaValue::kBoolean);
  EXPECT_FALSE(results[0].value.boolean);
  EXPECT_EQ(results[1].value.number, -3.25);
  EXPECT_EQ(results[2].text, "x");
  EXPECT_EQ(results[3].type, LuaValue::kNil);
  EXPECT_EQ(ScriptErrorCount, 0);
  EXPECT_EQ(log, "");
}

TEST_F(LuaHostTest, MissingFunctionIsReportedAndLeavesTheStack) {
  // A table with __call could be called from Lua, but the host accepts only a real function under
  // the name and reports this one as not found too.
  Define("callable = setmetatable({}, {__call = function() return 1 end})\n");
  for (const char* name : {"nosuch", "callable"}) {
    SCOPED_TRACE(name);
    log.clear();
    const int top = Top();
    std::vector<LuaValue> results;
    EXPECT_FALSE(host.CallFunction(name, &results, 1));
    EXPECT_EQ(Top(), top);
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(ScriptErrorCount, 1);
    EXPECT_EQ(log, std::string("script\\LuaScript : calling function<") + name + "> : the function not found.\r\n");
  }
}

// An error raised inside the message handler makes lua_pcall return LUA_ERRERR instead of
// LUA_ERRRUN. The log then has neither a title nor a message, which is why the expected prefix
// ends in two bare colons.
int FailingHandler(lua_State* L) { return luaL_error(L, "handler failed"); }

TEST_F(LuaHostTest, ErrorsAreLoggedWithTheTitleOfTheirStatus) {
  Define("function bad() error('inner') end\n");
  struct Case {
    const char* name;
    const char* code;  // run as a buffer; null: call bad() with a failing message handler
    const char* prefix;
  };
  const Case cases[] = {
      {"syntax", "x = = 1", "script\\LuaScript : loading buffer : SCRIPT SYNTAX ERROR : test:1:"},
      {"runtime", "error('boom')",
       "script\\LuaScript : executing buffer : SCRIPT RUNTIME ERROR : test:1: boom\r\n"
       "-- Lua call stack\r\n"},
      {"table error value", "error({})",
       "script\\LuaScript : executing buffer : SCRIPT RUNTIME ERROR : unknown error\r\n"
       "-- Lua call stack\r\n"},
      {"handler error", nullptr, "script\\LuaScript : calling function<bad> :  : "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    const int top = Top();
    if (c.code) {
      EXPECT_FALSE(Run(c.code));
    } else {
      // The handler is a public field that the host uses for its calls, so the usual one is put
      // back before anything else runs.
      const lua_CFunction saved = host.traceback;
      host.traceback = FailingHandler;
      EXPECT_FALSE(host.CallFunction("bad"));
      host.traceback = saved;
    }
    EXPECT_EQ(Top(), top);
    EXPECT_EQ(ScriptErrorCount, 1);
    // Only the start is compared, because the stack listing that follows depends on the chunk.
    EXPECT_EQ(log.compare(0, std::strlen(c.prefix), c.prefix), 0) << log;
  }
}

// The error text is cut to 4096 bytes with its terminator; the logged line adds its place and
// context in front and keeps the whole text.
TEST_F(LuaHostTest, ALongErrorIsLoggedWithItsWholeText) {
  log.clear();
  EXPECT_FALSE(Run("error(string.rep('x', 5000))"));
  const std::string prefix = "script\\LuaScript : executing buffer : SCRIPT RUNTIME ERROR : test:1: xxx";
  ASSERT_EQ(log.compare(0, prefix.size(), prefix), 0) << log.substr(0, 200);
  // The 5000 characters overrun the buffer, so the traceback behind them is cut off as well and
  // the first line break is the one that ends the log line. The 4095 characters are counted from
  // the title, with "test:1: " included; the place and context in front come on top.
  const std::size_t end = log.find("\r\n");
  EXPECT_EQ(end, std::strlen("script\\LuaScript : executing buffer : ") + 4095);
}

// nested(name): calls the global `name` through the host, as a native function of the game would.
LuaState* g_host = nullptr;
// A lua_CFunction cannot capture anything, so the host is reached through g_host, which must be
// set before a script calls this. The inner call runs on the same state while the outer one is
// still active.
int Nested(lua_State* L) {
  lua_pushboolean(L, g_host->CallFunction(lua_tostring(L, 1)));
  return 1;
}

TEST_F(LuaHostTest, NestedErrorsFailTheOuterCallUntilTheNextCall) {
  g_host = &host;
  lua_register(host.state, "nested", Nested);
  Define(
      "function bad() error('nested failure') end\n"
      "function good() return 1 end\n"
      "function outer_bad() return nested('bad') end\n"
      "function outer_bad_then_good() nested('bad') return nested('good') end\n");

  std::vector<LuaValue> results;
  // The outer call starts at 0, the nested failure sets the count to 1, and the outer code then
  // finishes normally. CallFunction still returns false because the count is not 0 at its end, yet
  // the results are delivered.
  EXPECT_FALSE(host.CallFunction("outer_bad", &results, 1));
  EXPECT_EQ(ScriptErrorCount, 1);
  ASSERT_EQ(results.size(), 1u);  // the outer code ran on to its end
  EXPECT_EQ(results[0].type, LuaValue::kBoolean);
  EXPECT_FALSE(results[0].value.boolean);
  EXPECT_NE(log.find("calling function<bad> : SCRIPT RUNTIME ERROR"), std::string::npos);

  results.clear();
  // Here nested('good') starts the count again from 0 and so wipes out the failure before it; the
  // outer call ends at 0 and succeeds.
  EXPECT_TRUE(host.CallFunction("outer_bad_then_good", &results, 1));
  EXPECT_EQ(ScriptErrorCount, 0);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_TRUE(results[0].value.boolean);

  // A failed call leaves the count for the caller to see; the next call starts again from 0.
  EXPECT_FALSE(host.CallFunction("nosuch"));
  EXPECT_EQ(ScriptErrorCount, 1);
  EXPECT_TRUE(host.CallFunction("good"));
  EXPECT_EQ(ScriptErrorCount, 0);
  // The host is a member of the fixture and dies with this test, so the pointer must not outlive
  // it.
  g_host = nullptr;
}

TEST_F(LuaHostTest, PrintWritesTabSeparatedValuesAndACrLf) {
  struct Case {
    const char* code;
    const char* line;
  };
  // In the last row __tostring returns a number instead of a string; nothing is written for it and
  // only the line end remains.
  const Case cases[] = {
      {"print(1, 2, 3)", "1\t2\t3\r\n"},
      {"print()", "\r\n"},
      {"print('a', nil, true, 0.5)", "a\tnil\ttrue\t0.5\r\n"},
      {"print(setmetatable({}, {__tostring = function() return 42 end}))", "\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    log.clear();
    EXPECT_TRUE(Run(c.code));
    EXPECT_EQ(log, c.line);
  }
}

TEST(LuaStateTest, ReopeningClosesTheOldState) {
  LuaState host;
  ASSERT_TRUE(host.Open());
  const char* code = "marker = 1";
  ASSERT_TRUE(host.DoBuffer(code, std::strlen(code), "=test"));
  // A second Open without a Close must drop the old state, so the global set before it reads as
  // nil.
  ASSERT_TRUE(host.Open());
  lua_getglobal(host.state, "marker");
  EXPECT_TRUE(lua_isnil(host.state, -1));
  lua_pop(host.state, 1);
  host.Close();
  EXPECT_EQ(host.state, nullptr);
  EXPECT_EQ(host.traceback, nullptr);
  // Without a state the call fails instead of reaching into Lua with a null pointer.
  EXPECT_FALSE(host.CallFunction("anything"));
}

}  // namespace
