/*
 * Runs lua_pcall while a watchdog object and a precision guard are alive, both constructed before
 * it starts.
 */
#include "script/lua_protected_call.h"

#include "script/fpu_precision.h"
#include "script/script_watchdog.h"

namespace sorvane::script {

int ProtectedCall(lua_State* L, int arg_count, int result_count, int handler) {
  WatchedCall watched;
  FpuPrecisionGuard precision;
  return lua_pcall(L, arg_count, result_count, handler);
}

}  // namespace sorvane::script
