// The script watchdog. A count hook, set on every state the host opens (and so on every coroutine
// made from it), ends Lua code that has run for longer than the time limit without the program
// getting back to the next frame, and any running call once the program has been asked to stop
// (SIGINT, SIGTERM, SIGHUP). The time is measured from the start of the frame (calls made outside
// the frames, at start and at the end, from the start of the call), so a label that jumps to itself
// from call to call is ended too. The call ends with a Lua error naming the script and line, which
// the caller reports like any other script runtime error; the game then goes on.
//
// Work inside one native call (a long pattern match, a damaged precompiled chunk) never reaches
// the hook. A guard thread ends the process, with a log line, when a stop request or the time limit
// has gone unanswered for a further grace period; the crash guard stays set, as after a crash.
#pragma once

#include <functional>

#include "script/lua_api.h"

namespace sorvane::script {

// The time limit in seconds of the Lua code run in one frame; 0 or less: none. The script engine
// sets it from the setting ScriptTimeLimit.
void SetScriptTimeLimit(double seconds);
// The clock in seconds the limit is measured on; an empty function puts the steady clock back.
void SetScriptClock(std::function<double()> now);

// A new frame starts: every call from now until the next frame shares its time.
void StartScriptFrame();
// No more frames run (the main loop has ended): each call has its own time again.
void EndScriptFrames();
// The time of the frame, and of a call running now, starts again: the program's own work between
// script steps (a load's replay of the story up to the saved page) is not the scripts' time, while
// each step still has the whole limit.
void RestartScriptTime();

// Whether a call from the program into Lua is running (a native function called by a script is
// running inside one).
bool ScriptCallRunning();

// Sets the count hook on `L`.
void WatchScriptState(lua_State* L);

// Held around each protected call: the outermost one (a call from the frame, not from a native
// function that Lua called) starts the time of the call when no frame is running.
class WatchedCall {
 public:
  WatchedCall();
  ~WatchedCall();
  WatchedCall(const WatchedCall&) = delete;
  WatchedCall& operator=(const WatchedCall&) = delete;
};

// The guard thread, on the steady clock: while it runs, a stop request unanswered for `grace`
// seconds, or a call still running `grace` seconds past the time limit, ends the process at once
// (exit status 1) after a line in the log.
void StartScriptGuard(double grace);
void StopScriptGuard();

}  // namespace sorvane::script
