/*
 * Puts the script function set into a Lua state as globals through tolua++. The usertypes come
 * first, then the functions by registration place, with the icon class, the constants and QuietNaN
 * slipped in after fixed places. UseScriptFunctionSet installs this work as the registrar of
 * script functions.
 */
#include "script/bindings/register_script_functions.h"

#include <limits>
#include <vector>

#include "script/bindings/binding_families.h"
#include "script/bindings/const_text_type.h"
#include "script/bindings/usericoninf_class.h"
#include "script/lua_state.h"

namespace sorvane::script {

namespace {

// Where the class, the constants and QuietNaN stand among the functions: after the function of
// that place in the registration.
constexpr int kUserIconClassAfter = 134;  // GetTimer
constexpr int kConstantsAfter = 186;      // IsEntryRanking
constexpr int kQuietNaNAfter = 192;       // EFFTEST_Begin

struct Constant {
  const char* name;
  lua_Number value;
};
constexpr Constant kConstants[] = {
    {"EFFTEST_H", 1},     {"EFFRSL_NONE", 0}, {"EFFRSL_MENU", 1},  {"EFFRSL_EVENT", 2},
    {"EFFRSL_DEBUG", 99}, {"TAG_Map", -1},    {"TAG_Player", -10}, {"TAG_Camera", -20},
};

// Copied once at start-up from the standard quiet NaN (the bit pattern 0x7FF8000000000000).
const double kQuietNaN = std::numeric_limits<double>::quiet_NaN();

int GetQuietNaN(lua_State* L) {
  lua_pushnumber(L, kQuietNaN);
  return 1;
}

}  // namespace

std::span<const std::string_view> ScriptFunctionRegistrationOrder() {
  // The views point at the names held by the rows, so caching them copies no text.
  static const auto order = [] {
    std::vector<std::string_view> names;
    for (const BindingEntry* entry : BindingsInRegistrationOrder()) names.push_back(entry->row->name);
    return names;
  }();
  return order;
}

}  // namespace sorvane::script

int RegisterScriptFunctions(lua_State* L) {
  using namespace sorvane::script;
  const int top = lua_gettop(L);
  tolua_open(L);
  tolua_usertype(L, "const");
  // Looks up the metatable made by the line before; called earlier, it would find none and
  // silently add no text conversion.
  RegisterConstType(L);
  tolua_usertype(L, "USERICONINF");
  tolua_usertype(L, "BOOL");
  tolua_module(L, nullptr, 1);
  tolua_beginmodule(L, nullptr);
  for (const BindingEntry* entry : BindingsInRegistrationOrder()) {
    tolua_function(L, entry->row->name, entry->function);
    // The cases match a row's place exactly, so each of the three places must belong to one row:
    // with no such row its item is never registered, and with two it is registered twice.
    switch (entry->row->order) {
      case kUserIconClassAfter:
        RegisterUSERICONINFClass(L);
        break;
      case kConstantsAfter:
        for (const Constant& constant : kConstants) tolua_constant(L, constant.name, constant.value);
        break;
      case kQuietNaNAfter:
        tolua_variable(L, "QuietNaN", GetQuietNaN, nullptr);
        break;
      default:
        break;
    }
  }
  tolua_endmodule(L);
  // Restores the caller's stack height, whatever the calls above left behind.
  lua_settop(L, top);
  return 1;
}

void UseScriptFunctionSet() {
  SetScriptFunctionRegistrar([](lua_State* L) { RegisterScriptFunctions(L); });
}
