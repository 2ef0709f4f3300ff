// Small helpers around the Lua stack: a guard that puts the stack top back, and an index made
// absolute so that pushing more values does not move what it refers to.
#pragma once

#include "script/lua_api.h"

// Restores the stack top saved at construction when it goes out of scope (also on an exception).
class LuaTopGuard {
 public:
  explicit LuaTopGuard(lua_State* state) : state_(state), top_(state ? lua_gettop(state) : 0) {}
  ~LuaTopGuard() { RestoreLuaTop(); }
  LuaTopGuard(const LuaTopGuard&) = delete;
  LuaTopGuard& operator=(const LuaTopGuard&) = delete;

  void RestoreLuaTop() {
    if (state_) lua_settop(state_, top_);
  }
  int top() const { return top_; }

 private:
  lua_State* state_;
  int top_;
};

// A stack index that stays valid while values are pushed: positive indexes and pseudo-indexes
// (the registry, globals, environment and upvalues) are kept, other negative ones counted from the
// top.
class LuaAbsIndex {
 public:
  LuaAbsIndex(lua_State* state, int index)
      : state_(state), index_(index >= 0 || index <= LUA_REGISTRYINDEX ? index : lua_gettop(state) + index + 1) {}

  operator int() const { return index_; }
  int index() const { return index_; }
  lua_State* state() const { return state_; }

 private:
  lua_State* state_;
  int index_;
};
