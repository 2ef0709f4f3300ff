/*
 * Converts the arguments through the global tostring, one at a time, and logs each piece.
 */
#include "script/lua_print.h"

#include "core/log.h"
#include "script/fpu_precision.h"

int LuaPrint(lua_State* L) {
  FpuPrecisionGuard precision;
  const int count = lua_gettop(L);
  for (int i = 1; i <= count; ++i) {
    lua_getfield(L, LUA_GLOBALSINDEX, "tostring");
    lua_pushvalue(L, i);
    lua_call(L, 1, 1);
    // A replaced tostring may return a non-string, which prints as empty text.
    const char* text = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "";
    if (i > 1) OutputLogText("\t");
    OutputLogText(text);
    lua_pop(L, 1);
  }
  OutputLogText("\r\n");
  return 0;
}
