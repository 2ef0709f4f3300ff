/*
 * Connects script function names to the variable accessors. Names arrive as C strings and become
 * string views on the way in, which is undefined for a null pointer, so each handler that takes a
 * name tests it first. Readers share one wrapper for that test, while writers carry their own.
 */
#include "adv/variables/variable_script_operations.h"

#include <cstdint>
#include <string_view>

#include "adv/variables/script_variables.h"
#include "script/bindings/script_operations.h"

namespace {

using sorvane::script::FillScriptOperation;

// A nil name (null text) names no variable: reading it gives the value of an absent variable and
// writing it does nothing.
template <class Read>
auto ReadNamed(Read read) {
  // The return type is spelled out because an empty brace list gives the compiler nothing to
  // deduce from. The braces then yield 0, 0.0 or false, whichever the wrapped reader returns; the
  // call inside decltype is never run.
  return [read](const char* name) -> decltype(read(std::string_view())) {
    if (!name) return {};
    return read(name);
  };
}

}  // namespace

void FillScriptVariableOperations() {
  FillScriptOperation("GetVar", ReadNamed([](std::string_view n) { return GetVar(n); }));
  FillScriptOperation("GetVarF", ReadNamed([](std::string_view n) { return GetVarF(n); }));
  FillScriptOperation("_GetVarB1st", ReadNamed([](std::string_view n) { return GetVarB1st(n); }));
  FillScriptOperation("_GetVarB2nd", ReadNamed([](std::string_view n) { return GetVarB2nd(n); }));
  FillScriptOperation("SetVar", [](const char* name, std::int32_t value) {
    if (name) SetVar(name, value);
  });
  FillScriptOperation("SetVarF", [](const char* name, double value) {
    if (name) SetVarF(name, value);
  });
  FillScriptOperation("_SetVarB", [](const char* name, std::int32_t first, std::int32_t second) {
    if (name) SetVarB(name, first, second);
  });
  FillScriptOperation("HasVar", ReadNamed([](std::string_view n) { return HasVar(n); }));
  FillScriptOperation("EraseVar", [](const char* name) {
    if (name) EraseVar(name);
  });
  // Empties the global map only; the saved script variables and the memory names stay as they are.
  FillScriptOperation("InitGlobalVar", [] { GlobalVariables().clear(); });
  FillScriptOperation("GetGlobalVar", ReadNamed([](std::string_view n) { return GetGlobalVar(n); }));
  FillScriptOperation("SetGlobalVar", [](const char* name, std::int32_t value) {
    if (name) SetGlobalVar(name, value);
  });
  FillScriptOperation("HasGlobalVar", ReadNamed([](std::string_view n) { return HasGlobalVar(n); }));
  FillScriptOperation("_AddMemoryVerName", [](const char* name) {
    if (name) AddMemoryVarName(name);
  });
}
