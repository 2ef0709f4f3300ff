#include "adv/engine/lua_script.h"

#include "adv/engine/script_path.h"
#include "app/files/file_access.h"
#include "app/files/path_table.h"
#include "core/log.h"

namespace {
LuaScript* g_engine = nullptr;
std::uint64_t g_generation = 0;
}  // namespace

LuaScript* GetLuaScript() { return g_engine; }
void SetLuaScript(LuaScript* engine) {
  g_engine = engine;
  ++g_generation;
}
std::uint64_t LuaScriptGeneration() { return g_generation; }

bool LuaScript::LoadScript(const std::string& path) {
  if (loadedScripts.count(path) != 0) return true;
  // Only the game folder holds scripts; a path from a save or a script may point elsewhere.
  FileBuffer buffer;
  if (!path.empty() && IsContentPath(path)) buffer = LoadFileW(path);
  loadFailedOnError = false;
  if (!buffer) {
    ErrorPrintf("error: LoadScript: script is not found. %s", path.c_str());
    return false;
  }
  // An empty file is there but holds no script: a broken script, not a missing one.
  if (buffer.size() == 0) {
    ErrorPrintf("error: LoadScript: script is empty. %s", path.c_str());
    loadFailedOnError = true;
    return false;
  }
  if (!lua.DoBuffer(buffer.chars(), buffer.size(), path.c_str())) {
    loadFailedOnError = true;
    return false;
  }
  loadedScripts.insert(path);
  return true;
}

bool LuaScript::HasGlobalFunction(const std::string& name) const {
  lua_State* L = lua.state;
  if (L == nullptr) return false;
  lua_getglobal(L, name.c_str());
  const bool found = lua_isfunction(L, -1);
  lua_pop(L, 1);
  return found;
}

void LuaScript::LogCallStack() const {
  DebugPrintf("-- Script call stack");
  for (auto it = frames.rbegin(); it != frames.rend(); ++it)
    DebugPrintf("%s[%s]:", MakeFilePath(7, "%s", it->name.c_str()).c_str(), it->label.c_str());
  DebugPrintf("--");
}

bool LuaScript::EnterScript(const std::string& path, const std::string& label, const char* tag) {
  if (!LoadScript(path)) {
    // A script that is there but does not load has had its error reported: it is not called missing.
    ErrorPrintf(loadFailedOnError ? "error%s script failed to load. %s[%s]" : "error%s script is not found. %s[%s]",
                tag ? tag : "", path.c_str(), label.c_str());
    LogCallStack();
    return false;
  }
  frames.push_back(ScriptFrame::Make(path, label));

  const ScriptFrame& top = frames.back();
  const std::string function = "_" + top.identifier + "_jump_";
  if (!HasGlobalFunction(function)) {
    // The call below fails and counts the error; this line says what the script lacks.
    ErrorPrintf("error%s the script declares no scenario of its name: %s has no function %s. %s[%s]", tag ? tag : "",
                top.name.c_str(), function.c_str(), path.c_str(), label.c_str());
  }
  const std::vector<LuaValue> args{LuaValue(top.label.c_str())};
  const bool ok = lua.CallFunction(function.c_str(), nullptr, 0, &args);

  SendEvent(kScriptEventPushed, ok ? 1 : 0);
  if (notify) SendEvent(kScriptEventEntered, ok ? 1 : 0);
  return ok;
}

bool LuaScript::ReplaceScript(const std::string& path, const std::string& label) {
  PopFrame();
  if (!notify) return EnterScript(path, label, kExecScriptTag);
  notify = false;
  const bool ok = EnterScript(path, label, kExecScriptTag);
  notify = true;
  SendEvent(kScriptEventReplaced, ok ? 1 : 0);
  return ok;
}

void LuaScript::PopFrame() {
  if (frames.empty()) return;
  frames.pop_back();
  SendEvent(kScriptEventPopped, 0);
}

void LuaScript::Close() {
  lua.Close();
  frames.clear();
  loadedScripts.clear();
}

int LuaScript::SendEvent(int code, int argument) {
  return eventCallback ? eventCallback(this, code, argument, eventUser) : 0;
}
