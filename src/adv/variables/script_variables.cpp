/*
 * Keeps the named variables in two maps and a name list, each created on first use and shared by
 * the whole program. The typed accessors are thin views over one lookup and one store helper. A
 * record carries no mark of its type, so a value must be read the way it was written: an integer
 * read as a double gives the double with those bits.
 */
#include "adv/variables/script_variables.h"

#include <algorithm>
#include <bit>

namespace {

ScriptVarRecord Find(const ScriptVarMap& map, std::string_view name) {
  const auto it = map.find(name);
  return it == map.end() ? ScriptVarRecord{} : it->second;
}

// Looking up by view first means a string is built only for a name that is new to the map.
void Store(ScriptVarMap& map, std::string_view name, ScriptVarRecord record) {
  const auto it = map.find(name);
  if (it != map.end()) {
    it->second = record;
  } else {
    map.emplace(std::string(name), record);
  }
}

std::vector<std::string>& MemoryNames() {
  static std::vector<std::string> names;
  return names;
}

}  // namespace

ScriptVarMap& ScriptVariables() {
  static ScriptVarMap variables;
  return variables;
}

ScriptVarMap& GlobalVariables() {
  static ScriptVarMap variables;
  return variables;
}

const std::vector<std::string>& MemoryVarNames() { return MemoryNames(); }

std::int32_t GetVar(std::string_view name) { return Find(ScriptVariables(), name).first; }

// Both halves go through unsigned 32-bit values, or a negative first would spread its sign bits
// over the high half. A stored 1.0 has the bits 0x3FF0000000000000, so first is 0 and second is
// 0x3FF00000.
double GetVarF(std::string_view name) {
  const ScriptVarRecord record = Find(ScriptVariables(), name);
  const std::uint64_t bits =
      (std::uint64_t{static_cast<std::uint32_t>(record.second)} << 32) | static_cast<std::uint32_t>(record.first);
  return std::bit_cast<double>(bits);
}

std::int32_t GetVarB1st(std::string_view name) { return Find(ScriptVariables(), name).first; }
std::int32_t GetVarB2nd(std::string_view name) { return Find(ScriptVariables(), name).second; }
ScriptVarRecord GetVarRecord(std::string_view name) { return Find(ScriptVariables(), name); }

void SetVar(std::string_view name, std::int32_t value) { Store(ScriptVariables(), name, {value, 0}); }

void SetVarF(std::string_view name, double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  Store(ScriptVariables(), name,
        {static_cast<std::int32_t>(static_cast<std::uint32_t>(bits)),
         static_cast<std::int32_t>(static_cast<std::uint32_t>(bits >> 32))});
}

void SetVarB(std::string_view name, std::int32_t first, std::int32_t second) {
  Store(ScriptVariables(), name, {first, second});
}

void SetVarRecord(std::string_view name, ScriptVarRecord record) { Store(ScriptVariables(), name, record); }

bool HasVar(std::string_view name) { return ScriptVariables().contains(name); }

void EraseVar(std::string_view name) {
  auto& map = ScriptVariables();
  // Erasing by iterator needs no string key, and an absent name is simply left alone.
  if (const auto it = map.find(name); it != map.end()) map.erase(it);
}

std::int32_t GetGlobalVar(std::string_view name) { return Find(GlobalVariables(), name).first; }
void SetGlobalVar(std::string_view name, std::int32_t value) { Store(GlobalVariables(), name, {value, 0}); }
bool HasGlobalVar(std::string_view name) { return GlobalVariables().contains(name); }

void AddMemoryVarName(std::string_view name) {
  if (!IsMemoryVarName(name)) MemoryNames().emplace_back(name);
}

// A linear search over a vector, which keeps the names in the order they were added.
bool IsMemoryVarName(std::string_view name) {
  const auto& names = MemoryNames();
  return std::find(names.begin(), names.end(), name) != names.end();
}
