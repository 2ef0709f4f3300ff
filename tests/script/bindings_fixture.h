// A Lua host that carries the script function set, with helpers that run a call under pcall and
// slots that the test fills for the duration of one test.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/log.h"
#include "script/bindings/register_script_functions.h"
#include "script/bindings/script_operations.h"
#include "script/lua_state.h"

class BindingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseScriptFunctionSet();
    ASSERT_TRUE(host.Open());
    listener_ = sorvane::AddLogListener([this](std::string_view text) { log.append(text); });
  }

  void TearDown() override {
    for (const std::string& name : filled_) sorvane::script::ClearScriptOperation(name);
    sorvane::RemoveLogListener(listener_);
    SetScriptFunctionRegistrar(nullptr);
  }

  // Fills a slot for this test only.
  template <class F>
  void Fill(const char* name, F&& operation) {
    ASSERT_TRUE(sorvane::script::FillScriptOperation(name, std::forward<F>(operation))) << name;
    filled_.push_back(name);
  }

  // Runs `statement` under pcall: "ok", or the error message.
  std::string Try(const std::string& statement) {
    const std::string chunk =
        "local ok, e = pcall(function() " + statement + " end)\nlast_error = ok and 'ok' or tostring(e)";
    EXPECT_TRUE(host.DoBuffer(chunk.data(), chunk.size(), "=test")) << log;
    return Global("last_error");
  }

  // The value of the Lua expression `expression` turned into text with tostring.
  std::string Eval(const std::string& expression) {
    const std::string chunk = "last_value = tostring(" + expression + ")";
    EXPECT_TRUE(host.DoBuffer(chunk.data(), chunk.size(), "=test")) << log;
    return Global("last_value");
  }

  std::string Global(const char* name) {
    lua_getglobal(host.state, name);
    const char* text = lua_tostring(host.state, -1);
    std::string value = text ? text : "(nil)";
    lua_pop(host.state, 1);
    return value;
  }

  LuaState host;
  std::string log;

 private:
  int listener_ = 0;
  std::vector<std::string> filled_;
};
