// The script hook "system_voice": a global table whose functions, named after the flows' events,
// may speak or play a sound in place of the flow's own.
#include <string>

#include "script/lua_call.h"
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
      // The call's base is the table: a hook function that returns nothing leaves it on top.
      sorvane::lua::call_t call(L);
      lua_getfield(L, -1, event);
      if (lua_isfunction(L, -1)) {
        // The one protected call into Lua: the engine's traceback, and the script watchdog, which
        // ends a hook that never returns.
        const sorvane::lua::call_result_t result = call.call();
        // A hook that failed (or that the watchdog ended) is a script error like any other: its
        // text, on top of the stack, names the script and line.
        if (!result.ok) {
          const std::string context = std::string("calling function<system_voice.") + event + ">";
          host->ReportError(result.status, context.c_str());
        }
        // The answer is the last value returned or, with none, the table itself: a hook function
        // that returns nothing counts as having spoken.
        const bool answered = result.ok && lua_toboolean(L, -1) != 0;
        lua_settop(L, entry);
        if (answered) return true;
      }
    }
    lua_settop(L, entry);
  }
  if (sound) PlaySystemSound(sound);
  return false;
}
