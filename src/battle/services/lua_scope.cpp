/*
 * Runs queued labels one at a time as frames on the script stack. A successful start records the
 * stack's frame count and the engine's generation, and label_running compares both with the
 * present values to find out whether the label has returned.
 */
#include "battle/services/lua_scope.h"

#include <utility>

#include "adv/engine/lua_script.h"
#include "adv/engine/script_engine.h"
#include "adv/engine/script_path.h"
#include "core/log.h"
#include "script/lua_state.h"

namespace sorvane::battle {

lua_scope_t::lua_scope_t(std::string own_script) : own_script_(std::move(own_script)) {}

lua_scope_t::~lua_scope_t() {
  script_requests().clear();
  LuaState* host = GetScriptEngineHost();
  if (host != nullptr && host->state != nullptr) lua_gc(host->state, LUA_GCCOLLECT, 0);
}

bool lua_scope_t::run_next_queued_script() {
  if (label_running()) return false;
  std::deque<core::script_request_t>& queue = script_requests();
  while (!queue.empty()) {
    // The request is moved out of the queue before it is tried, so its start function may queue
    // more labels without disturbing it.
    core::script_request_t request = std::move(queue.front());
    queue.pop_front();
    if (start_label(request)) return true;
  }
  return false;
}

bool lua_scope_t::label_running() {
  if (depth_ == 0) return false;
  // With two frames on the stack before the call, depth_ becomes 3: the label counts as running
  // until the count falls below 3, the script is gone or the generation changes.
  if (GetLuaScript() != nullptr && LuaScriptGeneration() == generation_ && ScriptFrameCount() >= depth_) return true;
  depth_ = 0;
  return false;
}

bool lua_scope_t::start_label(core::script_request_t& request) {
  const std::string path = request.script.empty() ? own_script_ : ScriptPath(request.script);
  // Entering a script would start an engine that is down; a stopped scenario runs nothing.
  if (path.empty() || GetLuaScript() == nullptr || ScriptErrorCount != 0) return false;
  if (!IsExistLabel(path.c_str(), request.label.c_str())) {
    DebugPrintf("battle script: %s has no label %s; the request is dropped", path.c_str(), request.label.c_str());
    return false;
  }
  const int before = ScriptFrameCount();
  if (request.start) request.start();
  CallScript(path.c_str(), request.label.c_str());
  // A frame whose jump call failed stays on the stack, and runs, like any other.
  if (ScriptFrameCount() <= before) return false;
  depth_ = ScriptFrameCount();
  generation_ = LuaScriptGeneration();
  return true;
}

}  // namespace sorvane::battle
