// The global print of scripts, also the panic function of the state: writes its arguments to the
// log.
#pragma once

#include "script/lua_api.h"

// Writes tostring of every argument, separated by tabs, then "\r\n". Returns no values.
int LuaPrint(lua_State* state);
