// The script variables: the story state that scripts and the game keep under names. One ordered
// map is saved with every game; a second one of the same shape (the global variables) survives a
// new game but is never saved; the memory-variable names mark variables whose values live in the
// system save instead. A value is eight bytes, used as one integer (first, second 0), an integer
// pair, or a double whose low and high 32 bits are first and second.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct ScriptVarRecord {
  std::int32_t first = 0;
  std::int32_t second = 0;

  friend bool operator==(const ScriptVarRecord&, const ScriptVarRecord&) = default;
};

// Names compare byte by byte (as unsigned bytes), case-sensitive.
using ScriptVarMap = std::map<std::string, ScriptVarRecord, std::less<>>;

ScriptVarMap& ScriptVariables();
ScriptVarMap& GlobalVariables();
// The names of the variables kept in the system save, each once, in the order added.
const std::vector<std::string>& MemoryVarNames();

// Reading an absent variable gives 0 (or {0, 0}) and does not create it; writing creates it.
std::int32_t GetVar(std::string_view name);
double GetVarF(std::string_view name);
std::int32_t GetVarB1st(std::string_view name);
std::int32_t GetVarB2nd(std::string_view name);
ScriptVarRecord GetVarRecord(std::string_view name);
void SetVar(std::string_view name, std::int32_t value);  // second becomes 0
void SetVarF(std::string_view name, double value);
void SetVarB(std::string_view name, std::int32_t first, std::int32_t second);
void SetVarRecord(std::string_view name, ScriptVarRecord record);
bool HasVar(std::string_view name);
void EraseVar(std::string_view name);

std::int32_t GetGlobalVar(std::string_view name);
void SetGlobalVar(std::string_view name, std::int32_t value);  // second becomes 0
bool HasGlobalVar(std::string_view name);

void AddMemoryVarName(std::string_view name);  // nothing when listed already
bool IsMemoryVarName(std::string_view name);
