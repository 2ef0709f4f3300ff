// A protected call of the Lua function that sits on a state's stack, with the script engine's
// traceback as message handler. Make the call object, push the function and its arguments, then
// call.
#pragma once

#include "script/lua_api.h"

namespace sorvane::lua {

// What a call left: its results are the `count` values above `base` on the stack of `state`; on
// failure the one value there is the error text.
struct call_result_t {
  lua_State* state;
  int base;
  int count;
  bool ok;
  int status;  // the protected call's status (LUA_ERRRUN, LUA_ERRMEM, ...); 0 when it succeeded
};

class call_t {
 public:
  // Remembers the current stack top as the base: the function is pushed next.
  explicit call_t(lua_State* state) : state_(state), base_(state ? lua_gettop(state) : -1) {}
  virtual ~call_t() = default;
  call_t(const call_t&) = delete;
  call_t& operator=(const call_t&) = delete;

  // With `skip_if_missing` set and nil pushed in place of the function, cuts the stack back to the
  // base and succeeds with no results; otherwise the same as call().
  virtual call_result_t try_call(bool skip_if_missing);
  // Calls the function with every value above it as an argument, keeping all results. Errors are
  // not reported here. A call object calls once; a second call fails and leaves the stack alone.
  virtual call_result_t call();

  lua_State* state() const { return state_; }
  // Values below the function; -1 once the call has been made.
  int base() const { return base_; }

 private:
  lua_State* state_;
  int base_;
};

}  // namespace sorvane::lua
