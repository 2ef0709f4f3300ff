// A plain value passed into and out of Lua calls: nil, a boolean, a number or a string.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct LuaValue {
  // The Lua 5.1 type numbers; no other code is ever stored.
  static constexpr std::int32_t kNil = 0;
  static constexpr std::int32_t kBoolean = 1;
  static constexpr std::int32_t kNumber = 3;
  static constexpr std::int32_t kString = 4;

  union Slot {
    double number;  // type 3
    bool boolean;   // type 1: the first byte of the slot
  };

  std::int32_t type = kNil;
  Slot value{0.0};
  std::string text;  // type 4; empty otherwise

  LuaValue() = default;
  // A string value (type 4); a null pointer gives the empty string.
  LuaValue(const char* string) : type(kString), text(string ? string : "") {}

  static LuaValue Nil() { return LuaValue(); }
  static LuaValue Boolean(bool on);
  static LuaValue Number(double number);
  static LuaValue String(std::string string);

  // The text of element `index` when it exists and is a string, else null.
  static const char* GetString(const std::vector<LuaValue>& list, unsigned index);
};
