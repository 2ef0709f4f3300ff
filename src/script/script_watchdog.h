// The script watchdog. A count hook, set on every state the host opens (and so on every coroutine
// made from it), ends a call from the program into Lua that has run for longer than the time limit
// without returning to the frame, and any running call once the program has been asked to stop
// (SIGINT, SIGTERM, SIGHUP). The call ends with a Lua error naming the script and line, which the caller
// reports like any other script runtime error; the game then goes on.
#pragma once

#include <functional>

#include "script/lua_api.h"

namespace sorvane::script {

// The time limit in seconds of one call from the program into Lua; 0 or less: none. The script
// engine sets it from the setting ScriptTimeLimit.
void SetScriptTimeLimit(double seconds);
// The clock in seconds the limit is measured on; an empty function puts the steady clock back.
void SetScriptClock(std::function<double()> now);

// Sets the count hook on `L`.
void WatchScriptState(lua_State* L);

// Held around each protected call: the outermost one (a call from the frame, not from a native
// function that Lua called) starts the time of the call.
class WatchedCall {
 public:
  WatchedCall();
  ~WatchedCall();
  WatchedCall(const WatchedCall&) = delete;
  WatchedCall& operator=(const WatchedCall&) = delete;
};

}  // namespace sorvane::script
