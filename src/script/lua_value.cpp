/*
 * Makers that set a value's type tag together with the one member that tag selects, and a checked
 * string lookup.
 */
#include "script/lua_value.h"

#include <utility>

LuaValue LuaValue::Boolean(bool on) {
  LuaValue v;
  v.type = kBoolean;
  v.value.boolean = on;
  return v;
}

LuaValue LuaValue::Number(double number) {
  LuaValue v;
  v.type = kNumber;
  v.value.number = number;
  return v;
}

LuaValue LuaValue::String(std::string string) {
  LuaValue v;
  v.type = kString;
  v.text = std::move(string);
  return v;
}

const char* LuaValue::GetString(const std::vector<LuaValue>& list, unsigned index) {
  if (index >= list.size() || list[index].type != kString) return nullptr;
  // Points into the element, so it lasts only while that string stays unchanged.
  return list[index].text.c_str();
}
