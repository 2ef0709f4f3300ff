// An open Lua host whose log output is collected, for the script tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>

#include "core/log.h"
#include "script/lua_state.h"

class LuaHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.Open());
    listener_ = sorvane::AddLogListener([this](std::string_view text) { log.append(text); });
    SetScriptEngineHost(&host);
  }

  void TearDown() override {
    SetScriptEngineHost(nullptr);
    sorvane::RemoveLogListener(listener_);
  }

  // Runs a chunk named "test" that must succeed, then forgets what it logged.
  void Define(const char* code) {
    ASSERT_TRUE(host.DoBuffer(code, std::strlen(code), "=test")) << log;
    log.clear();
  }

  bool Run(const char* code) { return host.DoBuffer(code, std::strlen(code), "=test"); }

  int Top() { return lua_gettop(host.state); }

  LuaState host;
  std::string log;

 private:
  int listener_ = 0;
};
