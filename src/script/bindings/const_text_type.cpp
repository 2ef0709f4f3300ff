#include "script/bindings/const_text_type.h"

#include <exception>
#include <variant>

#include "script/bindings/binding_families.h"
#include "script/bindings/script_operations.h"

namespace sorvane::script {

namespace {

// The text the function of `row` hands out now, or null.
const char* HandedOut(const BindingRow& row) {
  ResultValue result = NeutralResult(row.result);
  const ArgValue no_args[1] = {};
  try {
    if (row.own) {
      row.own(no_args, result);
    } else if (!CallScriptOperation(row.name, no_args, result)) {
      return nullptr;
    }
  } catch (const std::exception&) {
    return nullptr;
  }
  const ConstText* text = std::get_if<ConstText>(&result);
  return text != nullptr ? text->text : nullptr;
}

// The conversion is reachable from a script with any value (through the metatable): only a
// `const` userdata is looked into.
int ConstToString(lua_State* L) {
  tolua_Error error{};
  const bool is_const = tolua_isusertype(L, 1, "const", 0, &error) != 0 && lua_isuserdata(L, 1);
  const char* text = is_const ? ConstTextOf(tolua_tousertype(L, 1, nullptr)) : "";
  lua_pushstring(L, text);
  return 1;
}

}  // namespace

const char* ConstTextOf(const void* referred) {
  if (referred == nullptr) return "";
  for (const BindingEntry* entry : BindingsInRegistrationOrder()) {
    const BindingRow& row = *entry->row;
    if (row.result != ResultKind::Const || row.arg_count != 0) continue;
    if (HandedOut(row) == referred) return static_cast<const char*>(referred);
  }
  return "";
}

void RegisterConstType(lua_State* L) {
  luaL_getmetatable(L, "const");
  if (lua_istable(L, -1)) {
    lua_pushcfunction(L, ConstToString);
    lua_setfield(L, -2, "__tostring");
  }
  lua_pop(L, 1);
}

}  // namespace sorvane::script
