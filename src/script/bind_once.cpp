#include "script/bind_once.h"

#include "script/lua_stack_guards.h"

namespace sorvane::lua {

void bind_once(lua_State* state, const char* key, const std::function<void(lua_State*)>& binder) {
  if (!state) return;
  LuaTopGuard top(state);
  // The mark is the address of this function: no script can make that value.
  void* mark = reinterpret_cast<void*>(&bind_once);
  lua_getfield(state, LUA_GLOBALSINDEX, key);
  if (lua_type(state, -1) == LUA_TLIGHTUSERDATA && lua_touserdata(state, -1) == mark) return;
  lua_pushlightuserdata(state, mark);
  lua_setfield(state, LUA_GLOBALSINDEX, key);
  binder(state);
}

}  // namespace sorvane::lua
