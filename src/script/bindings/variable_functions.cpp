// Script functions of the script variables, the global variables, the memory-variable list and
// script includes.
#include "script/bindings/binding_families.h"

namespace sorvane::script {

namespace {

using R = ResultKind;

// clang-format off
constexpr BindingRow kRows[] = {
    {"GetVar", "string name", R::Number},
    {"GetVarF", "string name", R::Number},
    {"_GetVarB1st", "string name", R::Number},
    {"_GetVarB2nd", "string name", R::Number},
    {"SetVar", "string name, int value", R::None},
    {"SetVarF", "string name, number value", R::None},
    {"_SetVarB", "string name, int first, int second", R::None},
    {"HasVar", "string name", R::Boolean},
    {"EraseVar", "string name", R::None},
    {"InitGlobalVar", "", R::None},
    {"GetGlobalVar", "string name", R::Number},
    {"SetGlobalVar", "string name, int value", R::None},
    {"HasGlobalVar", "string name", R::Boolean},
    {"_AddMemoryVerName", "string name", R::None},
    {"_RedefinitionMemoryVar", "string name", R::None},
    {"_include", "string name", R::Boolean},
};
// clang-format on

constexpr auto kEntries = MakeBindingEntries<kRows>();

}  // namespace

BindingFamily VariableFunctions() { return kEntries; }

}  // namespace sorvane::script
