// Puts the whole script function set into a Lua state: the usertypes, the functions, the
// USERICONINF class, the constants and QuietNaN, in their fixed order.
#pragma once

#include <span>
#include <string_view>

#include "script/lua_api.h"

// Registers the set into `L` (once per state, called by LuaState::Open) and returns 1. The stack
// is left as it was found.
int RegisterScriptFunctions(lua_State* L);

// Makes every LuaState opened from now on carry the set.
void UseScriptFunctionSet();

namespace sorvane::script {

// The names of the functions in the order they are registered.
std::span<const std::string_view> ScriptFunctionRegistrationOrder();

}  // namespace sorvane::script
