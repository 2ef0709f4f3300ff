// A Lua state carrying the script function set with the game-data commands filled, over a fresh
// saved game state, an in-memory data folder and a log capture.
#pragma once

#include <cstring>
#include <string>

#include "adv/data_commands/data_command_operations.h"
#include "data/items_fixture.h"
#include "data/state_fixture.h"
#include "script/bindings/register_script_functions.h"
#include "script/lua_state.h"

// Over `Base`, a fixture of the data tests: the saved state alone, or the item catalogue as well.
template <class Base>
class lua_commands_t : public Base {
 protected:
  void SetUp() override {
    FillDataCommandOperations();
    UseScriptFunctionSet();
    ASSERT_TRUE(host.Open());
  }
  void TearDown() override { SetScriptFunctionRegistrar(nullptr); }

  void Run(const std::string& code) {
    ASSERT_TRUE(host.DoBuffer(code.data(), code.size(), "=test")) << code << "\n" << this->log();
  }

  // The value of the Lua expression, turned into text with tostring.
  std::string Eval(const std::string& expression) {
    const std::string chunk = "last_value = tostring(" + expression + ")";
    EXPECT_TRUE(host.DoBuffer(chunk.data(), chunk.size(), "=test")) << expression << "\n" << this->log();
    lua_getglobal(host.state, "last_value");
    const char* text = lua_tostring(host.state, -1);
    std::string value = text ? text : "(nil)";
    lua_pop(host.state, 1);
    return value;
  }

  // A btLevel table whose levels 1 to 4 start at 0, 10, 30 and 60 experience.
  void put_levels() {
    std::vector<data_test::record_t> rows;
    for (std::int32_t exp : {0, 0, 10, 30, 60}) rows.push_back(data_test::record_t(12).set<std::int32_t>(8, exp));
    this->put_table("btLevel", 12, rows);
  }

  LuaState host;
};

using DataCommandsTest = lua_commands_t<data_test::state_test_t>;
using ItemCommandsTest = lua_commands_t<data_test::items_test_t>;
