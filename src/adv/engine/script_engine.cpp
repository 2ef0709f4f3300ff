#include "adv/engine/script_engine.h"

#include <optional>

#include "adv/engine/scenario_battle.h"
#include "adv/engine/script_engine_hooks.h"
#include "adv/engine/script_path.h"
#include "adv/engine/script_process.h"
#include "adv/process/scenario_play_state.h"
#include "adv/reset/scenario_reset.h"
#include "adv/variables/script_variables.h"
#include "app/files/content_name.h"
#include "app/settings/main_settings.h"
#include "app/shell/messages.h"
#include "app/shell/process.h"
#include "core/log.h"
#include "core/stop_request.h"
#include "script/fpu_precision.h"
#include "script/script_watchdog.h"

namespace {

// init() runs only on the program's first start of the engine.
bool g_initialised = false;

bool g_stopped_on_error = false;
// The script that ExecScript or CallScript entered from outside a script failed to load on a script
// error: the scenario stands stopped there, as after an error inside a running script.
bool g_entry_failed = false;
// "_global" or one of its functions that the engine's start or a reset runs (reload, init,
// initialized) failed on a script error: the scenario stands stopped until the engine starts again.
bool g_start_failed = false;

// The scenario stands stopped on a script error (said once, on the terminal too).
void StopOnError() {
  if (g_stopped_on_error || sorvane::StopRequested()) return;
  g_stopped_on_error = true;
  ErrorPrintf("The scenario stopped on a script error; the log %s holds the details.", GetLogPath().c_str());
}

void StopOnStartError() {
  g_start_failed = true;
  StopOnError();
}

LuaScript* Engine() { return GetLuaScript(); }

// Whether `e` is still the engine that was up when a run began.
bool Alive(LuaScript* e, std::uint64_t generation) { return Engine() == e && LuaScriptGeneration() == generation; }

// What one call of a loop function gave back.
struct LoopResult {
  int count = 0;
  int first_type = LUA_TNIL;
  std::string code;
  std::optional<std::string> name;
  std::optional<std::string> label;
};

std::optional<std::string> OptionalString(lua_State* L, int index) {
  if (lua_type(L, index) != LUA_TSTRING && lua_type(L, index) != LUA_TNUMBER) return std::nullopt;
  std::size_t length = 0;
  const char* text = lua_tolstring(L, index, &length);
  return std::string(text, length);
}

// Calls _ID_loop_(label), keeping the Lua type of the first result, which the plain values of
// LuaState::CallFunction cannot tell apart for tables and functions.
bool CallLoopFunction(LuaState& lua, const std::string& function, const std::string& label, LoopResult* out) {
  const std::vector<LuaValue> args{LuaValue(label.c_str())};
  return lua.CallFunction(function.c_str(), &args, 3, [out](lua_State* L, int first, int count) {
    out->count = count;
    if (count > 0) {
      out->first_type = lua_type(L, first);
      if (out->first_type == LUA_TSTRING) out->code = *OptionalString(L, first);
    }
    if (count > 1) out->name = OptionalString(L, first + 1);
    if (count > 2) out->label = OptionalString(L, first + 2);
  });
}

enum class StepResult { Failed, Continue, Stop };

StepResult Done(bool ok) { return ok ? StepResult::Continue : StepResult::Failed; }

// One "c", "e", "j" or "r" result of the top script.
StepResult Step(LuaScript* e, const LoopResult& r) {
  const ScriptFrame& top = e->frames.back();
  const char code = r.code.empty() ? '\0' : r.code[0];
  std::optional<std::string> name = r.name;
  if (name && name->empty()) name = top.name;
  std::optional<std::string> label = r.label;
  if (label && label->empty()) label = top.label;

  // A missing name or label would otherwise be handed on as a null text.
  if ((code == 'c' || code == 'e') && !name) {
    DebugPrintf("error: RunScript: script name is missing. %c", code);
    e->LogCallStack();
    return StepResult::Failed;
  }
  if ((code == 'c' || code == 'e' || code == 'j') && !label) {
    DebugPrintf("error: RunScript: label is missing. %c", code);
    e->LogCallStack();
    return StepResult::Failed;
  }

  switch (code) {
    case 'c':
      return Done(e->EnterScript(ScriptPath(*name), *label, kCallScriptTag));
    case 'e':
      return Done(e->ReplaceScript(ScriptPath(*name), *label));
    case 'j':
      return Done(JumpScript(*label));
    case 'r': {
      e->PopFrame();
      // A process that is not a script is on top now: it takes over, the frames wait.
      if (e->SendEvent(kScriptEventReturned, 0) == 0) return StepResult::Stop;
      if (e->frames.empty()) return StepResult::Continue;
      const std::string caller_label = e->frames.back().label;
      e->notify = false;
      const bool ok = JumpScript(caller_label);
      e->notify = true;
      return Done(ok);
    }
    default:
      DebugPrintf("error: RunScript: result code error. %c", code);
      DebugPrintf("%s", r.code.c_str());
      e->LogCallStack();
      return StepResult::Failed;
  }
}

// A kind-7 path given by a caller, or the top frame's path for null.
std::optional<std::string> EntryPath(LuaScript* e, const char* path) {
  if (path) return std::string(path);
  if (e->frames.empty()) return std::nullopt;
  return e->frames.back().path;
}

}  // namespace

script_engine_hooks_t& ScriptEngineHooks() {
  static script_engine_hooks_t hooks;
  return hooks;
}

int OnScriptEngineEvent(LuaScript*, int code, int, void*) {
  switch (code) {
    case kScriptEventReturned:
      return IsTopProcess(CScriptProcess::kName) ? 1 : 0;
    case kScriptEventPushed:
      new CScriptProcess();  // the process stack holds it until a pop releases it
      return 1;
    case kScriptEventPopped:
      // The script's own process, which need not be the top one (a menu's process may lie above).
      if (CProcess* script = FindProcess(CScriptProcess::kName)) script->Release();
      return 1;
    default:
      return 1;
  }
}

bool RegisterScriptEngineFunctions() {
  LuaScript* e = Engine();
  if (!e || !e->lua.state) return false;
  lua_State* L = e->lua.state;
  const script_engine_hooks_t& hooks = ScriptEngineHooks();
  const std::pair<const char*, lua_CFunction> functions[] = {
      {"_find_file", hooks.find_file},
      {"_find_dir", hooks.find_dir},
      {"_input_text", hooks.input_text},
      {"_inputed_text", hooks.inputed_text},
  };
  for (const auto& [name, function] : functions)
    if (function) lua_register(L, name, function);
  // The battle's functions only once it is built: its bind-once mark would keep them out of this
  // state.
  if (ScenarioBattleSlot().built()) ScenarioBattleSlot()->BindLua(L);
  return true;
}

bool StartScriptEngine() {
  if (Engine()) return true;
  const auto& settings = sorvane::settings::MainSettingValues();
  sorvane::script::SetScriptTimeLimit(static_cast<double>(settings.Get("ScriptTimeLimit")));
  SetScriptMemoryLimit(std::size_t{settings.Get("ScriptMemoryLimit")} << 20);
  auto* e = new LuaScript();
  SetLuaScript(e);
  e->Close();
  e->lua.Open();
  SetScriptEngineHost(&e->lua);
  e->eventCallback = OnScriptEngineEvent;
  e->eventUser = nullptr;
  e->notify = true;

  if (!e->LoadScript(ScriptPath("_global")) && e->loadFailedOnError) StopOnStartError();
  RegisterScriptEngineFunctions();
  CallStartFunction("reload");
  if (!g_initialised) {
    CallStartFunction("init");
    g_initialised = true;
  }
  for (const char* name : {"SystemFlag", "CompleteFlag", "MazeClear", "MazeID"}) AddMemoryVarName(name);
  return true;
}

void CallStartFunction(const char* name, const std::vector<LuaValue>* args) {
  LuaScript* e = Engine();
  if (!e || e->lua.CallFunction(name, args, 0, LuaState::ResultReader{})) return;
  // A function the script does not define is only logged; one that failed stops the scenario.
  if (e->HasGlobalFunction(name)) StopOnStartError();
}

void ShutdownScriptEngine() {
  g_start_failed = false;
  if (LuaScript* e = Engine()) {
    SetScriptEngineHost(nullptr);
    SetLuaScript(nullptr);
    delete e;
  }
  ScriptVariables().clear();
}

bool JumpScript(const std::string& label) {
  LuaScript* e = Engine();
  if (!e || e->frames.empty()) {
    DebugPrintf("error: JumpScript: script is not found. [%s]", label.c_str());
    return false;
  }
  const std::string path = e->frames.back().path;
  if (!e->notify) return e->ReplaceScript(path, label);
  e->notify = false;
  const bool ok = e->ReplaceScript(path, label);
  e->notify = true;
  e->SendEvent(kScriptEventJumped, ok ? 1 : 0);
  return ok;
}

namespace {

bool RunScriptSteps();

// The last script frame returned: nothing runs any more and the screen stays as it stands. Unless
// the game is closing, the log says so, naming the script that returned, so that a first script
// that ends at once is not only a black screen.
void ReportScenarioEnded(const std::string& returning) {
  if (IsQuitting() || QuitRequested() || sorvane::StopRequested()) return;
  DebugPrintf(
      "The scenario has ended: \"%s\" with no script below it; nothing more runs (a game "
      "ends itself with _QuitGame).",
      returning.c_str());
}

}  // namespace

bool ScenarioStoppedOnError() { return g_stopped_on_error; }

bool RunScript() {
  const bool ok = RunScriptSteps();
  if (ok)
    g_stopped_on_error = false;
  else
    StopOnError();
  return ok;
}

namespace {

bool RunScriptSteps() {
  if (ScriptErrorCount != 0 || g_entry_failed || g_start_failed) return false;
  FpuPrecisionGuard precision;
  LuaScript* e = Engine();
  if (!e || e->frames.empty()) return true;
  const std::uint64_t generation = LuaScriptGeneration();

  for (;;) {
    const ScriptFrame& top = e->frames.back();
    const std::string function = "_" + top.identifier + "_loop_";
    LoopResult result;
    const bool called = CallLoopFunction(e->lua, function, top.label, &result);
    // A script that brought the engine down (a restart or a loaded game) has handed over.
    if (!Alive(e, generation)) return true;
    if (!called || ScriptErrorCount != 0) {
      ++ScriptErrorCount;
      return false;
    }
    if (result.count < 3) {
      DebugPrintf("error: RunScript: result size error. %d", result.count);
      ++ScriptErrorCount;
      return false;
    }
    if (result.first_type == LUA_TNIL) return true;
    if (result.first_type != LUA_TSTRING) {
      DebugPrintf("error: RunScript: result code error. %s", lua_typename(e->lua.state, result.first_type));
      e->LogCallStack();
      ++ScriptErrorCount;
      return false;
    }
    const std::string returning = top.name + "\" returned from its label \"" + top.label;
    const StepResult step = Step(e, result);
    if (!Alive(e, generation)) return true;
    if (step == StepResult::Failed) {
      ++ScriptErrorCount;
      return false;
    }
    if (e->frames.empty()) ReportScenarioEnded(returning);
    if (step == StepResult::Stop || e->frames.empty()) return true;
  }
}

// The result of an entry from outside a script: 1 or 0, and whether the scenario stands stopped on
// the entered script's error.
int EnteredFromOutside(const LuaScript* e, bool ok) {
  g_entry_failed = !ok && e->loadFailedOnError;
  if (g_entry_failed) StopOnError();
  return ok ? 1 : 0;
}

}  // namespace

int ExecScript(const char* path, const char* label) {
  StartScriptEngine();
  ResetWheelCounter();
  LuaScript* e = Engine();
  const std::optional<std::string> target = EntryPath(e, path);
  if (!target) return 0;
  return EnteredFromOutside(e, e->ReplaceScript(*target, label ? label : ""));
}

int CallScript(const char* path, const char* label) {
  StartScriptEngine();
  ResetWheelCounter();
  LuaScript* e = Engine();
  const std::optional<std::string> target = EntryPath(e, path);
  if (!target) return 0;
  return EnteredFromOutside(e, e->EnterScript(*target, label ? label : "", kCallScriptTag));
}

void RestartGame() {
  ResetGameState();
  ExecScript(ScriptPath("trial").c_str(), "restart");
}

namespace {

// The identifier of the script at `path`: a frame's own when one holds the path, else the one of
// its file name once the file has run; nothing when it does not run.
std::optional<std::string> LoadedScriptIdentifier(LuaScript* e, const std::string& path) {
  const std::string folded = sorvane::files::FoldCase(path);
  for (const ScriptFrame& frame : e->frames)
    if (sorvane::files::FoldCase(frame.path) == folded) return frame.identifier;
  if (!e->LoadScript(path)) return std::nullopt;
  return ScriptIdentifier(ScriptFileName(path));
}

// The script's _ID_exist_(label): nothing when the call fails or the function is missing.
std::optional<bool> ExistAnswer(LuaScript* e, const std::string& identifier, const char* label) {
  const std::string function = "_" + identifier + "_exist_";
  const std::vector<LuaValue> args{LuaValue(label)};
  std::vector<LuaValue> results;
  if (!e->lua.CallFunction(function.c_str(), &results, 1, &args)) return std::nullopt;
  return !results.empty() && results[0].type == LuaValue::kBoolean && results[0].value.boolean;
}

}  // namespace

bool IsExistLabel(const char* path, const char* label) {
  LuaScript* e = Engine();
  if (!e || e->frames.empty()) return false;
  const std::optional<std::string> identifier =
      path ? LoadedScriptIdentifier(e, path) : std::optional<std::string>(e->frames.back().identifier);
  if (!identifier) return false;
  return ExistAnswer(e, *identifier, label).value_or(false);
}

ScriptLabelAnswer AskScriptLabel(const std::string& path, const std::string& label) {
  LuaScript* e = Engine();
  if (!e) return ScriptLabelAnswer::kNoEngine;
  const std::int32_t errors = ScriptErrorCount;
  const bool failed_entry_before = e->loadFailedOnError;
  ScriptLabelAnswer answer = ScriptLabelAnswer::kNotRun;
  if (const std::optional<std::string> identifier = LoadedScriptIdentifier(e, path)) {
    const std::optional<bool> has = ExistAnswer(e, *identifier, label.c_str());
    answer = !has ? ScriptLabelAnswer::kNoAnswer : *has ? ScriptLabelAnswer::kHas : ScriptLabelAnswer::kLacks;
  }
  ScriptErrorCount = errors;
  e->loadFailedOnError = failed_entry_before;
  return answer;
}

bool ScriptLabelExists(const char* label, const char* script_name) {
  if (!Engine()) return false;
  if (!script_name || script_name[0] == '\0' || std::string_view(script_name) == "*")
    return IsExistLabel(nullptr, label);
  return IsExistLabel(ScriptPath(script_name).c_str(), label);
}

bool IncludeScript(const char* name) {
  LuaScript* e = Engine();
  if (!e) return false;
  return e->LoadScript(ScriptPath(name ? name : ""));
}

const char* GetScriptNameAt(int depth) {
  LuaScript* e = Engine();
  if (!e || depth < 0 || static_cast<std::size_t>(depth) >= e->frames.size()) return nullptr;
  return e->frames[e->frames.size() - 1 - static_cast<std::size_t>(depth)].name.c_str();
}

const char* GetScriptPathAt(int depth) {
  LuaScript* e = Engine();
  if (!e || depth < 0 || static_cast<std::size_t>(depth) >= e->frames.size()) return nullptr;
  return e->frames[e->frames.size() - 1 - static_cast<std::size_t>(depth)].path.c_str();
}

const char* GetCurrentScriptLabel() {
  LuaScript* e = Engine();
  if (!e || e->frames.empty()) return nullptr;
  return e->frames.back().label.c_str();
}

int ScriptFrameCount() {
  LuaScript* e = Engine();
  return e ? static_cast<int>(e->frames.size()) : 0;
}
