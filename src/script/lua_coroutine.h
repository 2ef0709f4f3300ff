// coroutine_resume: the standard resume, except that an error comes back with the coroutine's call
// stack dumped (as the message handler of protected calls writes it).
#pragma once

#include "script/lua_api.h"

// "running", "suspended", "normal" or "dead", as seen from `caller`.
const char* CoroutineStatus(lua_State* caller, lua_State* coroutine);

// coroutine_resume(co, ...): true and the values passed to yield or returned, or false and the
// error text.
int LuaCoroutineResume(lua_State* state);
