/*
 * Runs one protected call from the stack position remembered in base_. try_call settles the nil
 * case itself and leaves the rest to call, which marks the object as used, puts the traceback
 * handler below the function and removes it afterwards, so that results start right above the
 * base.
 */
#include "script/lua_call.h"

#include "script/lua_protected_call.h"
#include "script/lua_state.h"

namespace sorvane::lua {

call_result_t call_t::try_call(bool skip_if_missing) {
  if (state_ && base_ >= 0 && skip_if_missing && lua_type(state_, base_ + 1) == LUA_TNIL) {
    lua_settop(state_, base_);
    const int base = base_;
    base_ = -1;
    return {state_, base, 0, true, 0};
  }
  return call();
}

call_result_t call_t::call() {
  if (!state_ || base_ < 0) return {state_, base_, 0, false, LUA_ERRRUN};
  lua_State* L = state_;
  const int base = base_;
  base_ = -1;

  lua_checkstack(L, 2);
  if (base >= lua_gettop(L)) lua_pushnil(L);  // nothing pushed: fails as a call of nil

  lua_CFunction traceback = nullptr;
  if (LuaState* host = GetScriptEngineHost()) traceback = host->traceback;
  int handler = 0;
  if (traceback) {
    lua_pushcfunction(L, traceback);
    // With base 3 the handler lands at 4 and the function moves to 5.
    lua_insert(L, base + 1);
    handler = base + 1;
  }
  const int function = base + 1 + (traceback ? 1 : 0);
  const int arg_count = lua_gettop(L) - function;

  const int status = sorvane::script::ProtectedCall(L, arg_count, LUA_MULTRET, handler);
  if (traceback) lua_remove(L, base + 1);

  return {L, base, lua_gettop(L) - base, status == 0, status};
}

}  // namespace sorvane::lua
