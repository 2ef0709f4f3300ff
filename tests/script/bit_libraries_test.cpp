/*
 * Runs short Lua expressions in a freshly opened host and compares their printed results with a
 * table, which pins down what the bit32 and flag32 functions return and which errors they raise.
 * Each row is turned into a one-line chunk, loaded, run and brought back as text, so numbers,
 * booleans and error messages are all checked by one string comparison. The rows share a single
 * Lua state, so the helper has to leave the stack as it found it whether the expression succeeds
 * or fails.
 */
#include <gtest/gtest.h>

#include <string>

#include "script/lua_state.h"

namespace {

// The value of a Lua expression as tostring writes it, or "error: " and the message without the
// position that Lua puts in front.
std::string Evaluate(lua_State* L, const std::string& expression) {
  // Because tostring runs inside the chunk, the result is formatted by Lua itself: 2^32 - 1
  // arrives as "4294967295" and a signed result keeps its minus sign.
  const std::string code = "return tostring(" + expression + ")";
  std::string result;
  // Loading and running share one branch, since either failure leaves exactly one message on the
  // stack, just as success leaves exactly one string. The single pop at the end balances all three
  // outcomes.
  if (luaL_loadbuffer(L, code.data(), code.size(), "=expr") != 0 || lua_pcall(L, 0, 1, 0) != 0) {
    std::string message = lua_tostring(L, -1);
    // The "=" in the chunk name makes Lua show the name as it stands, and the chunk has one line,
    // so a position can only read "expr:1: ". It is removed only from the very front of the
    // message.
    const std::string position = "expr:1: ";
    if (message.rfind(position, 0) == 0) message.erase(0, position.size());
    result = "error: " + message;
  } else {
    result = lua_tostring(L, -1);
  }
  lua_pop(L, 1);
  return result;
}

TEST(BitLibrariesTest, OperationsEdgesAndErrors) {
  LuaState host;
  ASSERT_TRUE(host.Open());
  struct Case {
    const char* expression;
    const char* expected;
  };
  const Case cases[] = {
      // Conversion of numbers to 32 bits.
      {"bit32.band(-1)", "4294967295"},
      {"bit32.band(2^32 + 5)", "5"},
      {"bit32.band(1.9)", "1"},
      {"bit32.band(-1.9)", "4294967295"},
      {"bit32.band(2^63 + 4096)", "4096"},
      {"bit32.band(0/0)", "0"},
      {"bit32.band(math.huge)", "0"},
      // bnot is signed; band, bor, bxor unsigned.
      {"bit32.bnot(0)", "-1"},
      {"bit32.bnot(-1)", "0"},
      {"bit32.band()", "error: bit32.band: invalid arguments."},
      {"bit32.band(1, 'x')", "error: bit32.band: invalid arguments."},
      {"bit32.bor(1, 2, 4)", "7"},
      {"bit32.bor(-2147483648)", "2147483648"},
      {"bit32.bxor(5, 1, 8)", "12"},
      {"bit32.btest(1, 2)", "false"},
      {"bit32.btest(3, 2, 6)", "true"},
      {"bit32.btest()", "error: bit32.btest: invalid arguments."},
      {"bit32.bnot()", "error: bit32.bnot: invalid arguments."},
      {"bit32.bnot(1, 2)", "error: bit32.bnot: invalid arguments."},
      // Rotations and shifts.
      {"bit32.lrotate(1, 33)", "2"},
      {"bit32.lrotate(1, -1)", "2147483648"},
      {"bit32.rrotate(1, 1)", "2147483648"},
      {"bit32.rrotate(2, -1)", "4"},
      {"bit32.lshift(1, 31)", "2147483648"},
      {"bit32.lshift(1, 32)", "0"},
      {"bit32.lshift(4, -2)", "1"},
      {"bit32.rshift(2147483648, 40)", "0"},
      {"bit32.rshift(1, -31)", "2147483648"},
      {"bit32.arshift(2147483648, 40)", "4294967295"},
      {"bit32.arshift(2147483648, -40)", "0"},
      {"bit32.arshift(1073741824, 40)", "0"},
      {"bit32.arshift(2147483648, 4)", "4160749568"},
      {"bit32.arshift(1, -4)", "16"},
      {"bit32.lshift(1)", "error: bit32.lshift: invalid arguments."},
      {"bit32.rrotate(1, 2, 3)", "error: bit32.rrotate: invalid arguments."},
      // Fields.
      {"bit32.extract(240, 4, 4)", "15"},
      {"bit32.extract(2147483648, 31)", "1"},
      {"bit32.extract(255, 5, 0)", "0"},
      {"bit32.extract(-1, 0, 32)", "-1"},
      {"bit32.extract(1, 0, 0)", "error: bit32.extract: out of range. (field + width) >= 32"},
      {"bit32.extract(1, 32)", "error: bit32.extract: out of range. field >= 32"},
      {"bit32.extract(1, 30, 3)", "error: bit32.extract: out of range. (field + width) >= 32"},
      {"bit32.extract(1, 2, -1)", "error: bit32.extract: out of range. (field + width) >= 32"},
      {"bit32.extract(1)", "error: bit32.extract: invalid arguments."},
      {"bit32.replace(0, 1, 31)", "-2147483648"},
      {"bit32.replace(255, 0, 4, 4)", "15"},
      {"bit32.replace(0, 255, 0, 32)", "255"},
      {"bit32.replace(0, 1, -1)", "error: bit32.replace: out of range. field >= 32"},
      {"bit32.replace(0, 1)", "error: bit32.replace: invalid arguments."},
      // Flag words.
      {"flag32.set(5, false, 4)", "1"},
      {"flag32.set(1, true, 2, 4)", "7"},
      {"flag32.set(0, 1, 2147483648)", "-2147483648"},
      {"flag32.test(5, 2, 4)", "true"},
      {"flag32.test(5, 2)", "false"},
      {"flag32.up(1, 2, 4)", "7"},
      {"flag32.up(-1, 0)", "-1"},
      {"flag32.up(1, 'x')", "1"},
      {"flag32.down(7, 2)", "5"},
      {"flag32.up(1, 2, 'x')", "error: flag32.up: invalid arguments."},
      {"flag32.down('x', 2)", "error: flag32.down: invalid arguments."},
      {"flag32.test(1)", "error: flag32.test: invalid arguments."},
      {"flag32.set(1, true)", "error: flag32.set: invalid arguments."},
  };
  // Some rows worked out: lrotate(1, 33) turns by 33 mod 32 = 1 and gives 2; arshift(2147483648,
  // 4) copies the sign bit into the four freed places, 0xF8000000 = 4160749568; replace(255, 0, 4,
  // 4) clears bits 4 to 7 and leaves 15.
  for (const Case& c : cases) {
    EXPECT_EQ(Evaluate(host.state, c.expression), c.expected) << c.expression;
  }
}

}  // namespace
