// The Lua globals of the scenario's system commands that the script engine registers into each
// state it makes. Empty members are not registered, so the engine runs before those commands are
// started (and in tests).
#pragma once

#include "script/lua_api.h"

struct script_engine_hooks_t {
  // The engine's own Lua globals; each is registered when set.
  lua_CFunction find_file = nullptr;     // _find_file
  lua_CFunction find_dir = nullptr;      // _find_dir
  lua_CFunction input_text = nullptr;    // _input_text
  lua_CFunction inputed_text = nullptr;  // _inputed_text
};

script_engine_hooks_t& ScriptEngineHooks();
