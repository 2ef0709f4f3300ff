#include "script/lua_coroutine.h"

#include <string>
#include <string_view>

#include "script/lua_traceback.h"

namespace {

// Resumes nested inside resumes on the C stack. Lua counts nested native calls per state and does
// not carry the count into a coroutine, so a coroutine that resumes a new one inside itself would
// recurse on the C stack without end; the count here stops it at Lua's own limit.
int g_resume_depth = 0;

// Replaces the error value on top of `caller` by the error text with `coroutine`'s call stack,
// preceded by false. Returns the number of results.
int PushResumeError(lua_State* caller, lua_State* coroutine) {
  {
    std::string text = FormatLuaError(caller, coroutine);
    lua_pop(caller, 1);
    lua_pushboolean(caller, 0);
    lua_pushlstring(caller, text.data(), text.size());
  }
  return 2;
}

}  // namespace

const char* CoroutineStatus(lua_State* caller, lua_State* coroutine) {
  if (caller == coroutine) return "running";
  switch (lua_status(coroutine)) {
    case LUA_YIELD:
      return "suspended";
    case 0: {
      lua_Debug ar;
      if (lua_getstack(coroutine, 0, &ar) > 0) return "normal";
      if (lua_gettop(coroutine) == 0) return "dead";
      return "suspended";  // not started yet
    }
    default:
      return "dead";
  }
}

int LuaCoroutineResume(lua_State* L) {
  lua_State* co = lua_tothread(L, 1);
  if (!co) return luaL_argerror(L, 1, "coroutine expected");
  const int arg_count = lua_gettop(L) - 1;

  const char* status_name = CoroutineStatus(L, co);
  if (!lua_checkstack(co, arg_count)) return luaL_error(L, "too many arguments to resume");
  if (std::string_view(status_name) != "suspended") {
    lua_pushboolean(L, 0);
    lua_pushfstring(L, "cannot resume %s coroutine", status_name);
    return 2;
  }

  lua_xmove(L, co, arg_count);
  int status;
  if (g_resume_depth >= LUAI_MAXCCALLS) {
    lua_pop(co, arg_count);
    lua_pushstring(co, "C stack overflow");
    status = LUA_ERRRUN;
  } else {
    ++g_resume_depth;
    status = lua_resume(co, arg_count);
    --g_resume_depth;
  }

  if (status == 0 || status == LUA_YIELD) {
    const int result_count = lua_gettop(co);
    if (!lua_checkstack(L, result_count + 1)) return luaL_error(L, "too many results to resume");
    lua_pushboolean(L, 1);
    lua_xmove(co, L, result_count);
    return result_count + 1;
  }

  lua_xmove(co, L, 1);
  return PushResumeError(L, co);
}
