// Runs a binder once per Lua state: a global under a key marks the state as bound.
#pragma once

#include <functional>

#include "script/lua_api.h"

namespace sorvane::lua {

// Runs `binder` with `state` unless the global `key` already holds the mark; sets the mark first.
// Nothing happens without a state. An empty binder throws std::bad_function_call. The stack top is
// the same afterwards, also when the binder throws.
void bind_once(lua_State* state, const char* key, const std::function<void(lua_State*)>& binder);

}  // namespace sorvane::lua
