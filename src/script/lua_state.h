// The host of the game's one Lua state: opening it, protected calls by name or from a buffer, and
// the error reports that go to the log.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "script/lua_api.h"
#include "script/lua_value.h"

// Script errors reported since the last call into Lua by name or buffer (or since the state was
// opened). A call succeeds only when no error was counted while it ran, so an error in a nested
// call (a native function that itself calls into Lua) makes the outer call fail too.
extern std::int32_t ScriptErrorCount;

// Puts the script function set into a freshly opened state. Filled in by the owner of that set;
// nothing is registered while it is unset.
using ScriptFunctionRegistrar = void (*)(lua_State* state);
void SetScriptFunctionRegistrar(ScriptFunctionRegistrar registrar);

// The most memory in bytes the Lua state of a later Open may hold; 0: no limit. Past it an
// allocation fails: the script gets Lua's "not enough memory" error, reported like any other.
// The script engine sets it from the setting ScriptMemoryLimit (MiB).
inline constexpr std::size_t kDefaultScriptMemoryLimit = std::size_t{1} << 30;
void SetScriptMemoryLimit(std::size_t bytes);

class LuaState {
 public:
  LuaState() = default;
  ~LuaState() { Close(); }
  LuaState(const LuaState&) = delete;
  LuaState& operator=(const LuaState&) = delete;

  // Opens the state, its memory capped, with the standard libraries, the log's print,
  // coroutine_resume, bit32, flag32 and the script function set; an open state is closed first.
  // False when the state could not be made or an error was reported while opening.
  bool Open();
  // Closes the state; both fields become null.
  void Close();

  // With the function already on the stack: pushes the arguments and makes the protected call
  // with the message handler at stack index `handler`, asking for `result_count` results (or all of
  // them for LUA_MULTRET), which stay on the stack. Returns the lua_pcall status.
  int PCall(int result_count, int handler, const std::vector<LuaValue>* args);

  // Calls the global function `name`. The stack top is the same afterwards.
  bool CallFunction(const char* name, std::vector<LuaValue>* results = nullptr, int result_count = 0,
                    const std::vector<LuaValue>* args = nullptr);

  // Sees the results of a successful call while they are still on the stack: the stack index of
  // the first one and their number.
  using ResultReader = std::function<void(lua_State* L, int first, int count)>;
  // The same, handing the results to `read` (which may be empty) instead of copying them. The
  // error count is reset first; a missing function and a failed call are reported.
  bool CallFunction(const char* name, const std::vector<LuaValue>* args, int result_count, const ResultReader& read);

  // Loads a chunk from memory and runs it. The stack top is the same afterwards.
  bool DoBuffer(const char* buffer, std::size_t size, const char* chunk_name);

  // Logs the error value on top of the stack with the title of `status`; the value stays there.
  void ReportError(int status, const char* context);

  lua_State* state = nullptr;
  // What the state's allocator has handed out, and its cap.
  struct Memory {
    std::size_t used = 0;
    std::size_t limit = 0;
  };
  Memory memory;
  // The message handler of every protected call; LuaTraceback while open.
  lua_CFunction traceback = nullptr;
};

// The Lua host of the script engine while the engine exists (null otherwise). The engine sets it;
// the glue's protected calls use its traceback.
void SetScriptEngineHost(LuaState* host);
LuaState* GetScriptEngineHost();
