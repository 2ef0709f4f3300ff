// The script hook "system_voice": a global table whose functions, named after the flows' events,
// may speak or play a sound in place of the flow's own.
#include "script/lua_state.h"
#include "system/system_flows.h"
#include "system/system_services.h"

bool CallSystemVoice(const char* event, const char* sound) {
  LuaState* host = GetScriptEngineHost();
  lua_State* L = host ? host->state : nullptr;
  if (L && event) {
    const int entry = lua_gettop(L);
    lua_getfield(L, LUA_GLOBALSINDEX, "system_voice");
    if (lua_istable(L, -1)) {
      lua_getfield(L, -1, event);
      if (lua_isfunction(L, -1)) {
        int handler = 0;
        if (host->traceback) {
          lua_pushcfunction(L, host->traceback);
          lua_insert(L, -2);
          handler = lua_gettop(L) - 1;
        }
        const int status = lua_pcall(L, 0, LUA_MULTRET, handler);
        if (handler != 0) lua_remove(L, handler);
        // The answer is the last value returned or, with none, the table itself: a hook function
        // that returns nothing counts as having spoken.
        const bool answered = status == 0 && lua_toboolean(L, -1) != 0;
        lua_settop(L, entry);
        if (answered) return true;
      } else {
        lua_settop(L, entry);
      }
    } else {
      lua_settop(L, entry);
    }
  }
  if (sound) PlaySystemSound(sound);
  return false;
}
