/*
 * Exposes the integer fields of USERICONINF to Lua through tolua++. One getter and one setter
 * template are instantiated per field, with the field's name and member pointer as template
 * arguments, and registration binds each pair to a Lua variable. Both reach the object through
 * Self, so they run on only with a non-null object.
 */
#include "script/bindings/usericoninf_class.h"

#include <cstdint>
#include <cstdio>

#include "script/bindings/binding_row.h"
#include "script/bindings/number_conversion.h"

namespace sorvane::script {

namespace {

int Collect(lua_State* L) {
  delete static_cast<USERICONINF*>(tolua_tousertype(L, 1, nullptr));
  return 0;
}

// The object at position 1, or the "invalid 'self'" error naming the field (which does not return).
USERICONINF* Self(lua_State* L, const char* field) {
  auto* self = static_cast<USERICONINF*>(tolua_tousertype(L, 1, nullptr));
  if (!self) {
    char message[80];
    std::snprintf(message, sizeof(message), "invalid 'self' in accessing variable '%s'", field);
    tolua_error(L, message, nullptr);
  }
  return self;
}

template <const char* Name, std::int32_t USERICONINF::*Field>
int Get(lua_State* L) {
  USERICONINF* self = Self(L, Name);
  lua_pushnumber(L, static_cast<lua_Number>(self->*Field));
  return 1;
}

template <const char* Name, std::int32_t USERICONINF::*Field>
int Set(lua_State* L) {
  USERICONINF* self = Self(L, Name);
  tolua_Error error{};
  // The check comes before the store: the error leaves the function, so a value of the wrong type
  // keeps the field as it was.
  if (!tolua_isnumber(L, 2, 0, &error)) tolua_error(L, "#vinvalid type in variable assignment.", &error);
  self->*Field = ToInt32(tolua_tonumber(L, 2, 0));
  return 0;
}

// Named arrays, because a string literal cannot be a template argument.
constexpr char kDivX[] = "div_x";
constexpr char kDivY[] = "div_y";
constexpr char kSize[] = "size";

}  // namespace

void RegisterUSERICONINFClass(lua_State* L) {
  tolua_cclass(L, "USERICONINF", "USERICONINF", "", Collect);
  tolua_beginmodule(L, "USERICONINF");
  tolua_variable(L, "div_x", Get<kDivX, &USERICONINF::div_x>, Set<kDivX, &USERICONINF::div_x>);
  tolua_variable(L, "div_y", Get<kDivY, &USERICONINF::div_y>, Set<kDivY, &USERICONINF::div_y>);
  tolua_variable(L, "size", Get<kSize, &USERICONINF::size>, Set<kSize, &USERICONINF::size>);
  tolua_endmodule(L);
}

}  // namespace sorvane::script
