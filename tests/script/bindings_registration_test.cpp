// What RegisterScriptFunctions puts into a state, the family tables behind it, and the slots that
// the owning subsystems fill.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bindings_fixture.h"
#include "script/bindings/binding_families.h"

namespace {

using sorvane::script::AllBindingFamilies;
using sorvane::script::BindingEntry;
using sorvane::script::FindBinding;

// The globals of a state opened with or without the set: name -> Lua type.
std::map<std::string, int> Globals(lua_State* L) {
  std::map<std::string, int> globals;
  // lua_next starts from a nil key. Each round it takes the key from the stack and pushes the next
  // key and its value.
  lua_pushnil(L);
  while (lua_next(L, LUA_GLOBALSINDEX) != 0) {
    // The key's type is tested before lua_tostring, because that call changes a number key into a
    // string in place and would confuse lua_next.
    if (lua_type(L, -2) == LUA_TSTRING) globals[lua_tostring(L, -2)] = lua_type(L, -1);
    // Drops the value and leaves the key for the next round.
    lua_pop(L, 1);
  }
  return globals;
}

// Walks the family tables and checks that names and places are unique. It also checks that a row
// carries a function of its own exactly when its operation is marked Own.
TEST(BindingTables, HoldEachOf416FunctionsOnceEachWithItsOwnPlaceInTheRegistration) {
  std::set<std::string> rows;
  std::set<int> places;
  std::size_t count = 0;
  for (auto family : AllBindingFamilies()) {
    for (const BindingEntry& entry : family) {
      ++count;
      EXPECT_TRUE(rows.insert(entry.row->name).second) << entry.row->name << " has two rows";
      EXPECT_TRUE(places.insert(entry.row->order).second)
          << entry.row->name << " shares its place " << entry.row->order;
      EXPECT_EQ(entry.row->operation == sorvane::script::Operation::Own, entry.row->own != nullptr) << entry.row->name;
    }
  }
  EXPECT_EQ(count, 416u);
  ASSERT_FALSE(places.empty());
  // With 416 different places, a lowest of 1 and a highest of 416 leave no gap in the numbering.
  EXPECT_EQ(*places.begin(), 1);
  EXPECT_EQ(*places.rbegin(), 416);

  std::vector<std::string> ordered;
  for (std::string_view name : sorvane::script::ScriptFunctionRegistrationOrder()) ordered.emplace_back(name);
  // Sets ignore order, so this compares the names alone. The size check that follows rules out
  // repeated names in the list.
  EXPECT_EQ(std::set<std::string>(ordered.begin(), ordered.end()), rows);
  // The ends of the four runs between which the class, the constants and QuietNaN are registered.
  ASSERT_EQ(ordered.size(), 416u);
  // The indices mark the first and last entry of each run: 0 to 133, 134 to 185, 186 to 191 and
  // 192 to 415. A function added or removed inside a run shifts those after it.
  EXPECT_EQ(ordered[0], "GetVar");
  EXPECT_EQ(ordered[133], "GetTimer");
  EXPECT_EQ(ordered[134], "_LoadUserIcon");
  EXPECT_EQ(ordered[185], "IsEntryRanking");
  EXPECT_EQ(ordered[186], "EFFTEST_SetEnable");
  EXPECT_EQ(ordered[191], "EFFTEST_Begin");
  EXPECT_EQ(ordered[192], "BTL_SalvageImported");
  EXPECT_EQ(ordered[415], "RequestGameServer");
  EXPECT_TRUE(rows.contains("_RequestGameServer") && rows.contains("RequestGameServer"));
}

// Finds what the registration adds by comparing the globals of a state opened with the set and one
// opened without it.
TEST_F(BindingsTest, RegistersTheFunctionsConstantsAndClassAsGlobals) {
  LuaState bare;
  // The registrar is removed before the second state is opened, so that state gets none of the
  // set. The fixture's host was opened in SetUp and keeps its functions.
  SetScriptFunctionRegistrar(nullptr);
  ASSERT_TRUE(bare.Open());
  const auto before = Globals(bare.state);
  const auto after = Globals(host.state);

  std::set<std::string> functions;
  std::set<std::string> others;
  std::set<lua_CFunction> natives;
  for (const auto& [name, type] : after) {
    if (before.contains(name)) continue;
    if (type == LUA_TFUNCTION) {
      functions.insert(name);
      lua_getglobal(host.state, name.c_str());
      EXPECT_TRUE(lua_iscfunction(host.state, -1)) << name;
      natives.insert(lua_tocfunction(host.state, -1));
      lua_pop(host.state, 1);
    } else {
      others.insert(name);
    }
  }
  std::set<std::string> rows;
  for (auto family : AllBindingFamilies()) {
    for (const BindingEntry& entry : family) rows.insert(entry.row->name);
  }
  EXPECT_EQ(functions, rows);
  // The set holds native function pointers, so two names bound to one function would make it
  // smaller than 416.
  EXPECT_EQ(natives.size(), 416u) << "two names share one native function";
  // nups is the number of upvalues and cannot be negative, so a sum of 0 means that neither
  // function has one.
  EXPECT_EQ(Eval("debug.getinfo(GetVar).nups + debug.getinfo(RequestGameServer).nups"), "0");
  const std::set<std::string> expected_others = {"EFFTEST_H", "EFFRSL_NONE", "EFFRSL_MENU", "EFFRSL_EVENT",
                                                 "EFFRSL_DEBUG", "TAG_Map", "TAG_Player", "TAG_Camera", "USERICONINF",
                                                 // tolua++'s own: its library table and the getters
                                                 // of the global module's variables
                                                 "tolua", ".get"};
  EXPECT_EQ(others, expected_others);
}

TEST_F(BindingsTest, ConstantsAndQuietNaN) {
  const std::pair<const char*, const char*> constants[] = {
      {"EFFTEST_H", "1"},     {"EFFRSL_NONE", "0"}, {"EFFRSL_MENU", "1"},  {"EFFRSL_EVENT", "2"},
      {"EFFRSL_DEBUG", "99"}, {"TAG_Map", "-1"},    {"TAG_Player", "-10"}, {"TAG_Camera", "-20"},
  };
  for (const auto& [name, value] : constants) EXPECT_EQ(Eval(name), value) << name;

  EXPECT_EQ(Eval("QuietNaN ~= QuietNaN"), "true");
  // A NaN is not equal to itself, so its value is checked through its bits, copied out with
  // memcpy.
  lua_getglobal(host.state, "QuietNaN");
  const double nan = lua_tonumber(host.state, -1);
  lua_pop(host.state, 1);
  std::uint64_t bits = 0;
  std::memcpy(&bits, &nan, sizeof(bits));
  EXPECT_EQ(bits, 0x7FF8000000000000u);
  // rawget skips the metatable, so nil here while the plain read gives a number shows that no such
  // key is stored in the table.
  EXPECT_EQ(Eval("rawget(_G, 'QuietNaN')"), "nil") << "QuietNaN is a variable served by a getter";
}

// The 7 stands for whatever a caller already has on the stack. After the registration the stack
// must hold that one entry and nothing more.
TEST(RegisterScriptFunctions, LeavesTheStackAsItFoundIt) {
  lua_State* L = luaL_newstate();
  lua_pushinteger(L, 7);
  EXPECT_EQ(RegisterScriptFunctions(L), 1);
  EXPECT_EQ(lua_gettop(L), 1);
  lua_close(L);
}

TEST_F(BindingsTest, AnEmptySlotLogsOnceAndGivesTheNeutralResult) {
  // Confirms that the function exists and its slot is empty; otherwise the silence checked at the
  // end would prove nothing.
  ASSERT_TRUE(FindBinding("_ClientWidth") && !sorvane::script::IsScriptOperationFilled("_ClientWidth"));
  const std::pair<const char*, const char*> cases[] = {
      {"_ClientWidth()", "0"},
      {"_IsFullScreen()", "false"},
      {"_GetUserIconPath()", ""},
      {"_QueryName(1)", ""},
      {"_text('x')", "true"},
      {"type(_saved_label())", "userdata"},
      {"type(_LoadUserIcon('', 1, 1, 1))", "userdata"},
      {"_GetUserIconInfo().size", "16"},
      {"select('#', _stopsound('a'))", "0"},
  };
  // Each call falls back to a result of its declared kind: 0, false, an empty text, a userdata or
  // no value at all. This loop also makes the first _ClientWidth call, which uses up its one log
  // line.
  for (const auto& [call, value] : cases) EXPECT_EQ(Eval(call), value) << call;
  // Cleared after that first call, so the log now shows only what the two repeats add.
  log.clear();
  Eval("_ClientWidth()");
  Eval("_ClientWidth()");
  EXPECT_EQ(log.find("script function '_ClientWidth' has no operation in this run."), std::string::npos)
      << "logged again: " << log;
}

TEST_F(BindingsTest, AMissingOperationIsLoggedByName) {
  // Uses a function that the test above does not call, so the first log line is still to come
  // whichever test runs first.
  Eval("_VisualHeight()");
  EXPECT_NE(log.find("script function '_VisualHeight' has no operation in this run."), std::string::npos) << log;
}

// These functions are answered by the binding itself, so they work with nothing filled, and the
// empty log shows that none was reported as lacking an operation.
TEST_F(BindingsTest, OwnWorkNeedsNoSlot) {
  const std::pair<const char*, const char*> cases[] = {
      {"IsSkipBattle()", "false"},
      {"IsDebug()", "false"},
      {"_BTL_IsActiveYouriki(1)", "true"},
      {"_ClientWidthBase()", "1280"},
      {"_ClientHeightBase()", "720"},
      {"BTL_GetPartyLimit()", "3"},
      {"BTL_GetCurseRate()", "0"},
      {"RequestGameServer('a', 'b')", ""},
      {"select('#', CaptureVisual(1))", "0"},
  };
  for (const auto& [call, value] : cases) EXPECT_EQ(Eval(call), value) << call;
  EXPECT_EQ(log, "");
  // Draws 200 values with the bounds reversed and expects them from 1 up to, but not including, 2.
  // The first value outside is returned in place of 'in range', so a failure shows the number.
  // Equal bounds of 3 are checked against the range from 0 to below 3.
  const std::string draws = Eval(
      "(function() for i = 1, 200 do local v = _frandom(2, 1) "
      "if v < 1 or v >= 2 then return v end end return 'in range' end)()");
  EXPECT_EQ(draws, "in range");
  EXPECT_EQ(Eval("(function() for i = 1, 200 do local v = _frandom(3, 3) "
                 "if v < 0 or v >= 3 then return v end end return 'in range' end)()"),
            "in range");
}

// A text reaches Lua as a zero-terminated string: it ends at its first zero byte.
TEST_F(BindingsTest, ATextReachesLuaUpToItsFirstZeroByte) {
  ASSERT_TRUE(
      sorvane::script::FillScriptOperation("_QueryName", [](std::int32_t) { return std::string("ab\0cd", 5); }));
  // The string is built with an explicit length of 5, so the zero byte and "cd" really are in it,
  // yet Lua sees a length of 2.
  EXPECT_EQ(Eval("#_QueryName(1)"), "2");
  EXPECT_EQ(Eval("_QueryName(1)"), "ab");
  // This slot was not filled through the fixture's Fill, so TearDown does not know of it and it is
  // cleared here.
  sorvane::script::ClearScriptOperation("_QueryName");
}

// A fill is accepted only if the name is known, the parameter and result types match the row and
// the binding does not do the work itself. A refused fill returns false and leaves the slot empty.
TEST(ScriptOperations, AFillMustMatchItsRow) {
  using sorvane::script::FillScriptOperation;
  EXPECT_FALSE(FillScriptOperation("NoSuchFunction", [] {}));
  EXPECT_FALSE(FillScriptOperation("SetVar", [](const char*, double) {}));     // number, not int
  EXPECT_FALSE(FillScriptOperation("SetVar", [](const char*) {}));             // too few
  EXPECT_FALSE(FillScriptOperation("HasVar", [](const char*) { return 1; }));  // number, not boolean
  EXPECT_FALSE(FillScriptOperation("IsDebug", [] { return true; }));           // done by the binding
  EXPECT_FALSE(sorvane::script::IsScriptOperationFilled("SetVar"));
  EXPECT_TRUE(FillScriptOperation("SetVar", [](const char*, std::int32_t) {}));
  EXPECT_TRUE(sorvane::script::IsScriptOperationFilled("SetVar"));
  // Slots do not belong to a Lua state, and there is no fixture here to clear them, so the test
  // empties the slot itself before later tests run.
  sorvane::script::ClearScriptOperation("SetVar");
  EXPECT_FALSE(sorvane::script::IsScriptOperationFilled("SetVar"));
}

}  // namespace
