// The script engine: the one Lua state of the scenario, the script call stack and the script files
// already run. Entering a script at a label pushes a frame and calls the script's jump function;
// executing replaces the top frame; returning pops it. Pushes and pops are reported as events, by
// which the engine keeps one script process per frame on the process stack.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "adv/engine/script_frame.h"
#include "script/lua_state.h"

class LuaScript;

// Events sent to the engine's callback: (engine, code, argument, user pointer) → answer.
enum ScriptEngineEvent : int {
  kScriptEventReplaced = 0,  // an outermost execute ended; argument: its success
  kScriptEventEntered = 1,   // an outermost entry ended; argument: success of the jump call
  kScriptEventJumped = 2,    // an outermost jump ended; argument: its success
  kScriptEventReturned = 3,  // a frame returned; answer non-zero when a script process is on top
  kScriptEventPushed = 4,    // a frame was pushed and its jump function called; argument: success
  kScriptEventPopped = 5,    // a frame was popped
};
using ScriptEventCallback = int (*)(LuaScript* engine, int code, int argument, void* user);

// The tags that say in error lines which entry point failed.
inline constexpr const char* kCallScriptTag = ": CallScript:";
inline constexpr const char* kExecScriptTag = ": ExecScript:";

class LuaScript {
 public:
  LuaScript() = default;
  LuaScript(const LuaScript&) = delete;
  LuaScript& operator=(const LuaScript&) = delete;

  // Runs a script file once: a path already run (exact comparison) is not run again. False when
  // the file is missing, empty, outside the game folder, or its chunk failed (it is then tried
  // again next time); an empty file counts as one that failed to load.
  bool LoadScript(const std::string& path);
  // Loads the script, pushes a frame for it and calls its jump function with the label. The frame
  // stays pushed when the jump call fails; nothing is pushed when the script cannot be loaded.
  bool EnterScript(const std::string& path, const std::string& label, const char* tag);
  // Pops the top frame (when there is one), then enters the path at the label.
  bool ReplaceScript(const std::string& path, const std::string& label);
  // Removes the top frame and sends the pop event; nothing without a frame.
  void PopFrame();
  // Closes the Lua state and forgets frames and loaded scripts, sending no events.
  void Close();

  int SendEvent(int code, int argument);
  // "-- Script call stack", one "<path>[<label>]:" line per frame from the top down, "--".
  void LogCallStack() const;
  // Whether the Lua state holds a global function of the name (a script's jump function, say).
  bool HasGlobalFunction(const std::string& name) const;

  std::vector<ScriptFrame> frames;      // the last one is the top
  std::set<std::string> loadedScripts;  // paths of the script files already run
  // The last LoadScript found its file but the file failed to load or run (a script error, already
  // reported), rather than finding no file.
  bool loadFailedOnError = false;
  LuaState lua;
  ScriptEventCallback eventCallback = nullptr;
  void* eventUser = nullptr;
  bool notify = true;  // the outermost entry point reports its end as event 0, 1 or 2
};

// The engine while it is up; null before StartScriptEngine and after ShutdownScriptEngine.
LuaScript* GetLuaScript();
void SetLuaScript(LuaScript* engine);
// Changes with every SetLuaScript, so that a run can tell its engine was replaced meanwhile.
std::uint64_t LuaScriptGeneration();
