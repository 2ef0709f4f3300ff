// What the script engine calls in the parts of the scenario built on top of it. Empty members do
// nothing, so the engine runs before those parts exist (and in tests).
#pragma once

#include <functional>

#include "script/lua_api.h"

struct script_engine_hooks_t {
  // ExecScript and CallScript: sets the scenario's wheel counter to the input's wheel position.
  std::function<void()> reset_wheel_counter;
  // RegisterScriptEngineFunctions: binds the battle's Lua functions (run once per state).
  std::function<void(lua_State*)> bind_battle_lua;
  // The engine's own Lua globals; each is registered when set.
  lua_CFunction find_file = nullptr;     // _find_file
  lua_CFunction find_dir = nullptr;      // _find_dir
  lua_CFunction input_text = nullptr;    // _input_text
  lua_CFunction inputed_text = nullptr;  // _inputed_text
};

script_engine_hooks_t& ScriptEngineHooks();
