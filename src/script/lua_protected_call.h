// The one protected call from the program into Lua, used by the Lua host, the glue's calls and the
// script engine alike: 53-bit precision around it and the script watchdog's time for it.
#pragma once

#include "script/lua_api.h"

namespace sorvane::script {

// lua_pcall of the function below the `arg_count` arguments on top of the stack, with the message
// handler at stack index `handler` (0 for none). Returns the lua_pcall status.
int ProtectedCall(lua_State* L, int arg_count, int result_count, int handler);

}  // namespace sorvane::script
