#include "script/shared_object.h"

#include <new>
#include <utility>

#include "script/lua_stack_guards.h"

namespace sorvane::lua {

namespace {

using holder_t = std::shared_ptr<bindable_t>;

// The key under which every metatable made here is marked.
const char kMetatableMark = 0;

// The handle kept in the userdata at `index`, or null when the value is not one of ours.
holder_t* holder_at(lua_State* L, int index) {
  if (lua_type(L, index) != LUA_TUSERDATA || lua_objlen(L, index) != sizeof(holder_t)) return nullptr;
  if (!lua_getmetatable(L, index)) return nullptr;
  lua_pushlightuserdata(L, const_cast<char*>(&kMetatableMark));
  lua_rawget(L, -2);
  const bool ours = lua_toboolean(L, -1) != 0;
  lua_pop(L, 2);
  return ours ? static_cast<holder_t*>(lua_touserdata(L, index)) : nullptr;
}

// __gc: drops the handle kept in the userdata. Scripts can reach this function through __index, so
// a second call, or a call with a value that is not ours, must do nothing.
int release_shared_object(lua_State* L) {
  if (lua_gettop(L) >= 1) {
    if (holder_t* holder = holder_at(L, 1)) holder->reset();
  }
  lua_settop(L, 0);
  return 0;
}

}  // namespace

void push_shared_object(std::shared_ptr<bindable_t> self, const std::type_info& type, lua_State* L) {
  if (!self) {
    lua_pushnil(L);
    return;
  }
  const int entry_top = lua_gettop(L);
  bindable_t* object = self.get();

  void* memory = lua_newuserdata(L, sizeof(holder_t));
  ::new (memory) holder_t(std::move(self));

  if (luaL_newmetatable(L, type.name())) {
    const int metatable = lua_gettop(L);
    lua_pushvalue(L, metatable);
    lua_setfield(L, metatable, "__index");
    lua_pushcfunction(L, release_shared_object);
    lua_setfield(L, metatable, "__gc");
    lua_pushlightuserdata(L, const_cast<char*>(&kMetatableMark));
    lua_pushboolean(L, 1);
    lua_rawset(L, metatable);

    lua_getfield(L, metatable, "__index");
    const int methods = lua_gettop(L);
    object->bind_lua(L, methods, metatable, entry_top + 3);
    lua_settop(L, metatable);
  }
  lua_setmetatable(L, -2);
}

std::shared_ptr<bindable_t> shared_object_at(lua_State* state, int index) {
  const holder_t* holder = holder_at(state, LuaAbsIndex(state, index));
  return holder ? *holder : nullptr;
}

}  // namespace sorvane::lua
