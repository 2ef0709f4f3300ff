/*
 * Owns a Lua state with a memory cap and runs script code in it. Open creates the state and
 * installs libraries and native functions; CallFunction and DoBuffer then push the traceback
 * handler, run through PCall and put the stack top back. ScriptErrorCount ties them together: all
 * three reset it at the start and ReportError raises it. A nonzero count at the end makes them
 * return false even when the protected call itself succeeded.
 */
#include "script/lua_state.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/log.h"
#include "script/bit_libraries.h"
#include "script/lua_coroutine.h"
#include "script/lua_print.h"
#include "script/lua_protected_call.h"
#include "script/lua_traceback.h"
#include "script/script_watchdog.h"

std::int32_t ScriptErrorCount = 0;

namespace {

constexpr const char* kSourceName = "script\\LuaScript";

ScriptFunctionRegistrar g_registrar = nullptr;
std::size_t g_memory_limit = kDefaultScriptMemoryLimit;

// The allocator of the state: the C heap, refusing to grow past the cap. A refused allocation is
// Lua's memory error; shrinking and freeing always succeed, as Lua requires.
void* CappedAllocate(void* user, void* block, std::size_t old_size, std::size_t new_size) {
  auto* memory = static_cast<LuaState::Memory*>(user);
  if (new_size == 0) {
    std::free(block);
    memory->used -= old_size;
    return nullptr;
  }
  // The sum is the total after the change: with 900 bytes used, growing a block from 100 to 300
  // gives 1100 and is refused under a limit of 1000. A limit of 0 means no cap.
  if (new_size > old_size && memory->limit > 0 && memory->used - old_size + new_size > memory->limit) return nullptr;
  void* grown = std::realloc(block, new_size);
  // Counted only on success, because a failed realloc leaves the old block in place.
  if (grown) memory->used = memory->used - old_size + new_size;
  return grown;
}
LuaState* g_engine_host = nullptr;

const char* ErrorTitle(int status) {
  switch (status) {
    case LUA_ERRRUN:
      return "SCRIPT RUNTIME ERROR";
    case LUA_ERRSYNTAX:
      return "SCRIPT SYNTAX ERROR";
    case LUA_ERRMEM:
      return "SCRIPT MEMORY ERROR";
    case LUA_ERRFILE:
      return "SCRIPT FILE ERROR";
    default:
      return "";
  }
}

void PushValue(lua_State* L, const LuaValue& v) {
  switch (v.type) {
    case LuaValue::kBoolean:
      lua_pushboolean(L, v.value.boolean);
      break;
    case LuaValue::kNumber:
      lua_pushnumber(L, v.value.number);
      break;
    case LuaValue::kString:
      lua_pushstring(L, v.text.c_str());
      break;
    default:
      lua_pushnil(L);
      break;
  }
}

LuaValue ReadValue(lua_State* L, int index) {
  switch (lua_type(L, index)) {
    case LUA_TBOOLEAN:
      return LuaValue::Boolean(lua_toboolean(L, index) != 0);
    case LUA_TNUMBER:
      return LuaValue::Number(lua_tonumber(L, index));
    case LUA_TSTRING: {
      std::size_t length = 0;
      // The type is already known to be a string, so nothing on the stack is converted in place;
      // taking the length keeps zero bytes inside the text.
      const char* text = lua_tolstring(L, index, &length);
      return LuaValue::String(std::string(text, length));
    }
    default:
      return LuaValue();
  }
}

}  // namespace

void SetScriptFunctionRegistrar(ScriptFunctionRegistrar registrar) { g_registrar = registrar; }

// Open copies the limit, so a new value counts from the next Open on.
void SetScriptMemoryLimit(std::size_t bytes) { g_memory_limit = bytes; }

void SetScriptEngineHost(LuaState* host) { g_engine_host = host; }
LuaState* GetScriptEngineHost() { return g_engine_host; }

bool LuaState::Open() {
  ScriptErrorCount = 0;
  Close();

  // Set only after Close, since closing the old state frees its blocks through the same counter.
  // Lua keeps the address of this member, so the object must stay where it is while the state is
  // open.
  memory = Memory{0, g_memory_limit};
  state = lua_newstate(CappedAllocate, &memory);
  if (!state) return false;
  sorvane::script::WatchScriptState(state);
  luaL_openlibs(state);

  traceback = LuaTraceback;

  lua_register(state, "print", LuaPrint);
  lua_atpanic(state, LuaPrint);

  RegisterBitLibraries(state);

  lua_register(state, "coroutine_resume", LuaCoroutineResume);

  // Runs last, with the libraries already in place. Errors it counts make Open return false,
  // though the state stays open.
  if (g_registrar) g_registrar(state);

  return ScriptErrorCount == 0;
}

void LuaState::Close() {
  if (state) {
    lua_close(state);
    state = nullptr;
  }
  traceback = nullptr;
}

int LuaState::PCall(int result_count, int handler, const std::vector<LuaValue>* args) {
  lua_State* L = state;
  const int arg_count = args ? static_cast<int>(args->size()) : 0;
  // Room for the arguments (a long list would otherwise write past the stack) and the results.
  if (!lua_checkstack(L, arg_count + (result_count > 0 ? result_count : 0) + 1)) {
    // Leaves one error text on top, just as a failed lua_pcall does, so callers can report both
    // cases alike.
    lua_pushstring(L, "stack overflow");
    return LUA_ERRRUN;
  }
  if (args) {
    for (const LuaValue& v : *args) PushValue(L, v);
  }
  return sorvane::script::ProtectedCall(L, arg_count, result_count, handler);
}

bool LuaState::CallFunction(const char* name, std::vector<LuaValue>* results, int result_count,
                            const std::vector<LuaValue>* args) {
  ResultReader read;
  if (results) {
    // Values are appended, so what the vector already held stays. Without a vector the reader
    // stays empty and the results are dropped.
    read = [results](lua_State* L, int first, int count) {
      results->reserve(results->size() + static_cast<std::size_t>(count));
      for (int i = first; i < first + count; ++i) results->push_back(ReadValue(L, i));
    };
  }
  return CallFunction(name, args, result_count, read);
}

bool LuaState::CallFunction(const char* name, const std::vector<LuaValue>* args, int result_count,
                            const ResultReader& read) {
  ScriptErrorCount = 0;
  if (!state) {
    ++ScriptErrorCount;
    return false;
  }
  lua_State* L = state;
  const int top = lua_gettop(L);

  char context[300];
  std::snprintf(context, sizeof(context), "calling function<%s>", name ? name : "");

  if (!lua_checkstack(L, 2)) {
    lua_pushstring(L, "stack overflow");
    ReportError(LUA_ERRRUN, context);
    lua_settop(L, top);
    return false;
  }
  // The handler goes below the function, at top + 1, because the protected call needs its index.
  lua_pushcfunction(L, traceback);
  lua_getfield(L, LUA_GLOBALSINDEX, name ? name : "");

  if (lua_type(L, -1) != LUA_TFUNCTION) {
    DebugPrintf("%s : %s : %s", kSourceName, context, "the function not found.");
    ++ScriptErrorCount;
    lua_settop(L, top);
    return false;
  }

  const int status = PCall(result_count, top + 1, args);
  if (status != 0) {
    ReportError(status, context);
  } else if (read) {
    // The results replace the function at top + 2. With top 4, the handler is at 5, and three
    // results fill 6 to 8, giving a count of 8 - 5 = 3. They must be read before the stack is cut
    // back.
    read(L, top + 2, lua_gettop(L) - (top + 1));
  }

  lua_settop(L, top);
  return status == 0 && ScriptErrorCount == 0;
}

bool LuaState::DoBuffer(const char* buffer, std::size_t size, const char* chunk_name) {
  ScriptErrorCount = 0;
  if (!state) {
    ++ScriptErrorCount;
    return false;
  }
  lua_State* L = state;
  const int top = lua_gettop(L);
  lua_pushcfunction(L, traceback);

  // Leaves the compiled chunk above the handler, ready for PCall, or an error text in its place.
  int status = luaL_loadbuffer(L, buffer, size, chunk_name);
  if (status != 0) {
    ReportError(status, "loading buffer");
    lua_settop(L, top);
    return false;
  }

  status = PCall(0, top + 1, nullptr);
  if (status != 0) ReportError(status, "executing buffer");

  lua_settop(L, top);
  return status == 0 && ScriptErrorCount == 0;
}

void LuaState::ReportError(int status, const char* context) {
  // Reads the error from the stack top, so it has to run before the caller restores the stack. An
  // error value that is neither string nor number gives null here.
  const char* message = state ? lua_tostring(state, -1) : nullptr;
  char text[4096];
  std::snprintf(text, sizeof(text), "%s : %s", ErrorTitle(status), message ? message : "(null)");
  // The debug line takes the whole text; the copy on the terminal shows an author the same line.
  const std::string line = std::string(kSourceName) + " : " + (context ? context : "") + " : " + text;
  ErrorLine(line);
  ++ScriptErrorCount;
}
