// Script functions of the script variables, the global variables, the memory-variable list and
// script includes.
#include "script/bindings/binding_families.h"

namespace sorvane::script {

namespace {

using R = ResultKind;

// clang-format off
constexpr BindingRow kRows[] = {
    {1, "GetVar", "string name", R::Number, kBuilt},
    {2, "GetVarF", "string name", R::Number, kBuilt},
    {3, "_GetVarB1st", "string name", R::Number, kBuilt},
    {4, "_GetVarB2nd", "string name", R::Number, kBuilt},
    {5, "SetVar", "string name, int value", R::None, kBuilt},
    {6, "SetVarF", "string name, number value", R::None, kBuilt},
    {7, "_SetVarB", "string name, int first, int second", R::None, kBuilt},
    {8, "HasVar", "string name", R::Boolean, kBuilt},
    {9, "EraseVar", "string name", R::None, kBuilt},
    {10, "InitGlobalVar", "", R::None, kBuilt},
    {11, "GetGlobalVar", "string name", R::Number, kBuilt},
    {12, "SetGlobalVar", "string name, int value", R::None, kBuilt},
    {13, "HasGlobalVar", "string name", R::Boolean, kBuilt},
    {14, "_AddMemoryVerName", "string name", R::None, kBuilt},
    {15, "_RedefinitionMemoryVar", "string name", R::None, kBuilt},
    {16, "_include", "string name", R::Boolean, kBuilt},
};
// clang-format on

constexpr auto kEntries = MakeBindingEntries<kRows>();

}  // namespace

BindingFamily VariableFunctions() { return kEntries; }

}  // namespace sorvane::script
