// The entry points of the script engine that the rest of the game uses: starting and stopping the
// engine, entering scripts, running the top script until it waits, and questions about the script
// call stack.
//
// The script protocol: a script whose identifier is ID (see script_frame.h) defines the global
// functions _ID_jump_(label), called once when a frame for it is pushed; _ID_loop_(label), called
// by RunScript while its frame is on top and returning (code, script name, label); and
// _ID_exist_(label) → boolean. The code nil means a page is queued (RunScript stops); "c..." calls
// a script (pushes a frame), "e..." executes one (replaces the top frame), "j..." jumps to a label
// of the same script, "r..." returns (pops). An empty name or label means the top frame's.
// The script "_global" defines reload() and init().
#pragma once

#include "adv/engine/lua_script.h"

// Creates and starts the engine when it is down: opens Lua, runs "_global", registers the engine's
// functions, calls reload() and, on the program's first start only, init(), then lists the built-in
// memory variables. A script error in those steps stops the scenario (see CallStartFunction); returns
// true.
bool StartScriptEngine();
// Destroys the engine (closing Lua) and clears the script variables.
void ShutdownScriptEngine();
// Calls a function of "_global" that the engine's start or a reset runs (reload, init, initialized).
// One that fails on a script error stops the scenario, as an error in a running script does, until
// the engine is started again; one the script does not define is only logged.
void CallStartFunction(const char* name, const std::vector<LuaValue>* args = nullptr);

// Registers the engine's own Lua globals and the battle bindings; false without an engine.
bool RegisterScriptEngineFunctions();

// The engine's event callback: keeps one script process per frame on the process stack.
int OnScriptEngineEvent(LuaScript* engine, int code, int argument, void* user);

// Replaces the top frame by the same script at `label`.
bool JumpScript(const std::string& label);
// Runs the top script until it has queued a page, handed control to a process that is not a
// script, or failed. Refuses (false) while ScriptErrorCount is not 0.
bool RunScript();
// Whether the scenario stopped on a script error (one not caused by a stop request) and has not run
// on since: a run that ends then ends because its script failed. The first such stop also tells the
// terminal where the log is.
bool ScenarioStoppedOnError();

// Entry points with a script path (null: the top frame's path) and a label; 1 on success, 0
// otherwise. ExecScript replaces the top frame, CallScript pushes one. Both start the engine.
int ExecScript(const char* path, const char* label);
int CallScript(const char* path, const char* label);

// Returns the game to a fresh start and runs "trial" at "restart".
void RestartGame();

// Whether the script (null: the top frame's) has the label; false with no frame.
bool IsExistLabel(const char* path, const char* label);
// The form used by scripts: an empty name or "*" means the current script.
bool ScriptLabelExists(const char* label, const char* script_name);
// What the script file at `path` answers, asked without entering it whether it has the label (the
// file is run first when no run did, as for `_is_exist_label`). It needs no frame. The count of
// script errors is left as it was, so a question that fails does not stop the running scenario.
enum class ScriptLabelAnswer {
  kHas,
  kLacks,
  kNoEngine,  // no engine is up to ask
  kNotRun,    // the file is not there or does not run
  kNoAnswer,  // the script defines no _ID_exist_, or it failed
};
ScriptLabelAnswer AskScriptLabel(const std::string& path, const std::string& label);
// Loads and runs a script file once by name (the body of the Lua _include); false when no engine
// exists or the script cannot be run.
bool IncludeScript(const char* name);

// The name of the frame `depth` places below the top (0 = top), or null.
const char* GetScriptNameAt(int depth);
// The path of the frame `depth` places below the top (0 = top), or null.
const char* GetScriptPathAt(int depth);
// The label of the top frame, or null with no engine or no frame.
const char* GetCurrentScriptLabel();
// The number of script frames (0 while the engine is down).
int ScriptFrameCount();
