#include "script/bindings/run_binding.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <set>
#include <string>

#include "core/log.h"
#include "core/saturating_float.h"
#include "script/bindings/number_conversion.h"
#include "script/bindings/script_operations.h"
#include "script/keep_c_str.h"

namespace sorvane::script {

namespace {

// An optional position may be missing at the end of the call; nil in a number's place is still
// refused.
bool CheckArgument(lua_State* L, int position, ArgKind kind, bool optional, tolua_Error* error) {
  switch (kind) {
    case ArgKind::String:
      return tolua_isstring(L, position, optional ? 1 : 0, error) != 0;
    case ArgKind::Bool:
      return tolua_isboolean(L, position, optional ? 1 : 0, error) != 0;
    default:
      return tolua_isnumber(L, position, optional ? 1 : 0, error) != 0;
  }
}

// Raises the argument error of the script function `name`; does not return. Nothing owning memory
// may be alive in the callers' frames here: the error unwinds through Lua's longjmp.
[[noreturn]] void RaiseArgumentError(lua_State* L, const char* name, tolua_Error* error) {
  char message[160];
  std::snprintf(message, sizeof(message), "#ferror in function '%s'.", name);
  tolua_error(L, message, error);
  std::abort();  // tolua_error raises a Lua error and never comes back
}

ArgValue Convert(lua_State* L, int position, ArgKind kind) {
  switch (kind) {
    case ArgKind::String:
      return tolua_tostring(L, position, nullptr);
    case ArgKind::Int:
      return ToInt32(tolua_tonumber(L, position, 0));
    case ArgKind::Unsigned:
      return ToUInt32(tolua_tonumber(L, position, 0));
    case ArgKind::Float:
      return to_float_saturated(tolua_tonumber(L, position, 0));
    case ArgKind::Number:
      return static_cast<double>(tolua_tonumber(L, position, 0));
    case ArgKind::Bool:
      return tolua_toboolean(L, position, 0) != 0;
  }
  return ArgValue();
}

// Logs once per script function that its slot is empty. Every built row's slot is filled while the
// game runs; an empty one is met in a run that starts only part of the game (the tests, the tools),
// or when a script calls a function after the part that fills it has stopped.
void ReportMissingOperation(const char* name) {
  static std::mutex lock;
  static std::set<std::string, std::less<>> reported;
  std::lock_guard<std::mutex> guard(lock);
  if (reported.insert(name).second) {
    DebugPrintf("script function '%s' has no operation in this run.", name);
  }
}

int PushResult(lua_State* L, ResultKind kind, ResultValue&& result) {
  switch (kind) {
    case ResultKind::None:
      return 0;
    case ResultKind::True:
      lua_pushboolean(L, 1);
      return 1;
    case ResultKind::Number:
      lua_pushnumber(L, std::get<double>(result));
      return 1;
    case ResultKind::Boolean:
      lua_pushboolean(L, std::get<bool>(result) ? 1 : 0);
      return 1;
    case ResultKind::StringOrNil: {
      auto& text = std::get<std::optional<std::string>>(result);
      if (text) {
        // Texts go to Lua as zero-terminated strings kept in the script host's ring.
        lua_pushstring(L, sorvane::lua::keep_c_str(std::move(*text)));
      } else {
        lua_pushnil(L);
      }
      return 1;
    }
    case ResultKind::Const: {
      // Never nil: a missing text is shown as an empty one.
      static const char kEmpty[] = "";
      const char* text = std::get<ConstText>(result).text;
      tolua_pushusertype(L, const_cast<char*>(text ? text : kEmpty), "const");
      return 1;
    }
    case ResultKind::USERICONINF: {
      auto* object = new USERICONINF(std::get<USERICONINF>(result));
      tolua_pushusertype(L, object, "USERICONINF");
      tolua_register_gc(L, lua_gettop(L));
      return 1;
    }
    case ResultKind::BOOL: {
      // tolua++'s default collector releases a BOOL with free().
      auto* object = static_cast<std::int32_t*>(std::malloc(sizeof(std::int32_t)));
      if (!object) {
        lua_pushnil(L);
        return 1;
      }
      *object = std::get<BoolBox>(result).value;
      tolua_pushusertype(L, object, "BOOL");
      tolua_register_gc(L, lua_gettop(L));
      return 1;
    }
  }
  return 0;
}

// The message of a script error an operation raised, kept where Lua's longjmp leaves nothing to free.
using RaisedMessage = std::array<char, 512>;

// The result of the call: the row's own work, the filled operation, or the neutral result. A
// ScriptError of the operation sets `raised` to the error's text, naming the script function.
ResultValue Call(const BindingRow& row, const ArgValue* args, RaisedMessage& raised) {
  ResultValue result = NeutralResult(row.result);
  try {
    if (row.own) {
      row.own(args, result);
    } else if (!CallScriptOperation(row.name, args, result)) {
      ReportMissingOperation(row.name);
    }
  } catch (const ScriptError& e) {
    std::snprintf(raised.data(), raised.size(), "%s: %s", row.name, e.what());
    result = NeutralResult(row.result);
  } catch (const std::exception& e) {
    DebugPrintf("script function '%s' failed: %s", row.name, e.what());
    result = NeutralResult(row.result);
  }
  return result;
}

}  // namespace

int RunBinding(lua_State* L, const BindingRow& row) {
  const int count = static_cast<int>(row.arg_count);
  {
    tolua_Error error{};
    for (int i = 0; i < count; ++i) {
      const auto index = static_cast<std::size_t>(i);
      if (!CheckArgument(L, i + 1, row.args[index], row.optional[index], &error)) {
        RaiseArgumentError(L, row.name, &error);
      }
    }
    if (!tolua_isnoobj(L, count + 1, &error)) RaiseArgumentError(L, row.name, &error);
  }

  std::array<ArgValue, BindingRow::kMaxArgs> args{};
  for (int i = 0; i < count; ++i) {
    const auto index = static_cast<std::size_t>(i);
    args[index] = Convert(L, i + 1, row.args[index]);
  }

  int pushed;
  RaisedMessage raised{};
  {
    ResultValue result = Call(row, args.data(), raised);
    // A result that does not fit its kind (an operation that set the wrong alternative) is
    // pushed as the neutral result rather than thrown through Lua.
    if (row.result == ResultKind::None || row.result == ResultKind::True ||
        result.index() == NeutralResult(row.result).index()) {
      pushed = PushResult(L, row.result, std::move(result));
    } else {
      pushed = PushResult(L, row.result, NeutralResult(row.result));
    }
  }
  // Raised with the script's place in front of it; luaL_error does not return, and nothing owning
  // memory is alive here.
  if (raised[0] != '\0') return luaL_error(L, "%s", raised.data());
  return pushed;
}

}  // namespace sorvane::script
