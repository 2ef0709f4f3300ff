// A game folder of small fixture scripts for the script engine tests: temporary file roots, the
// log collected, and a script function set that holds only _include and print-like helpers.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "adv/engine/script_engine.h"
#include "app/archive/archive_set.h"
#include "app/files/file_access.h"
#include "app/files/file_roots.h"
#include "app/shell/process.h"
#include "core/log.h"
#include "script/lua_state.h"

namespace advtest {

// _include as the script function set has it: a string name, a boolean result.
inline int LuaInclude(lua_State* L) {
  lua_pushboolean(L, IncludeScript(lua_tostring(L, 1)) ? 1 : 0);
  return 1;
}

inline void RegisterTestFunctions(lua_State* L) { lua_register(L, "_include", LuaInclude); }

// Defines test scripts driven by a plan: plan[label] lists the results of successive loop calls
// at that label ({code, script, label}, a function whose results are returned, or nothing for a
// page). Every jump and loop call is written to `trace` as "<name>:jump:<label>" or
// "<name>:loop:<label>".
inline constexpr const char* kProtocolScript = R"lua(
trace = {}
function define(name, id, plan)
  local steps = {}
  _G["_" .. id .. "_jump_"] = function(label) trace[#trace + 1] = name .. ":jump:" .. label end
  _G["_" .. id .. "_loop_"] = function(label)
    trace[#trace + 1] = name .. ":loop:" .. label
    steps[label] = (steps[label] or 0) + 1
    local r = plan[label] and plan[label][steps[label]]
    if type(r) == "function" then return r() end
    if r == nil then return nil, nil, nil end
    return r[1], r[2], r[3]
  end
  _G["_" .. id .. "_exist_"] = function(label) return plan[label] ~= nil end
end
)lua";

// "name:label" of every frame of the engine, bottom first.
inline std::string FrameNames() {
  std::string out;
  LuaScript* e = GetLuaScript();
  if (!e) return out;
  for (const ScriptFrame& f : e->frames) out += (out.empty() ? "" : " ") + f.name + ":" + f.label;
  return out;
}

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/sorvane_adv_XXXXXX";
    base_ = mkdtemp(pattern);
    content_ = base_ / "game";
    for (const char* sub : {"game/script", "user", "config"}) std::filesystem::create_directories(base_ / sub);
    sorvane::files::SetFileRoots({content_, base_ / "user", base_ / "config"});
    sorvane::archive::Archives().Clear();
    listener_ = sorvane::AddLogListener([this](std::string_view text) { log.append(text); });
    ScriptErrorCount = 0;  // the engine refuses to run while an earlier error is counted
    SetScriptFunctionRegistrar(RegisterTestFunctions);
    WriteScript("_global", std::string("_include(\"proto\")\nfunction reload() end\nfunction init() end\n"));
    WriteScript("proto", kProtocolScript);
  }

  void TearDown() override {
    ShutdownScriptEngine();
    while (CProcess* top = GetTopProcess()) delete top;
    ScriptErrorCount = 0;
    SetScriptFunctionRegistrar(nullptr);
    sorvane::RemoveLogListener(listener_);
    sorvane::archive::Archives().Clear();
    sorvane::files::SetFileRoots({});
    // The read-text and choice tables the play handed to the background writer are written first.
    WaitForBackgroundWrites();
    std::filesystem::remove_all(base_);
  }

  void WriteScript(const std::string& name, const std::string& code) {
    std::ofstream(content_ / "script" / (name + ".lua"), std::ios::binary) << code;
  }
  // A protocol script `name` (identifier `id`) with the plan written as a Lua table constructor.
  void WritePlanScript(const std::string& name, const std::string& id, const std::string& plan) {
    WriteScript(name, "define(\"" + name + "\", \"" + id + "\", " + plan + ")\n");
  }

  // The trace of jump and loop calls, read without calling into Lua (which would reset the error
  // count).
  std::string Trace() {
    LuaScript* e = GetLuaScript();
    if (!e || !e->lua.state) return "";
    lua_State* L = e->lua.state;
    std::string out;
    lua_getglobal(L, "trace");
    if (lua_istable(L, -1)) {
      for (int i = 1;; ++i) {
        lua_rawgeti(L, -1, i);
        if (!lua_isstring(L, -1)) {
          lua_pop(L, 1);
          break;
        }
        if (!out.empty()) out += ' ';
        out += lua_tostring(L, -1);
        lua_pop(L, 1);
      }
    }
    lua_pop(L, 1);
    return out;
  }
  void ClearTrace() {
    if (LuaScript* e = GetLuaScript()) {
      lua_newtable(e->lua.state);
      lua_setglobal(e->lua.state, "trace");
    }
  }

  static std::string Frames() { return FrameNames(); }
  static int ScriptProcesses() {
    int n = 0;
    for (CProcess* p : ProcessStack()) n += p->name() == "Script";
    return n;
  }
  std::string Path(const std::string& name) const { return (content_ / "script" / (name + ".lua")).string(); }
  bool Logged(const std::string& text) const { return log.find(text) != std::string::npos; }

  std::filesystem::path base_, content_;
  std::string log;

 private:
  int listener_ = 0;
};

}  // namespace advtest
