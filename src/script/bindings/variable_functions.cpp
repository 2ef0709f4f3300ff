// Script functions of the script variables, the global variables, the memory-variable list and
// script includes.
#include "script/bindings/binding_families.h"

namespace sorvane::script {

namespace {

using R = ResultKind;

// clang-format off
constexpr BindingRow kRows[] = {
    {1, "GetVar", "string name", R::Number},
    {2, "GetVarF", "string name", R::Number},
    {3, "_GetVarB1st", "string name", R::Number},
    {4, "_GetVarB2nd", "string name", R::Number},
    {5, "SetVar", "string name, int value", R::None},
    {6, "SetVarF", "string name, number value", R::None},
    {7, "_SetVarB", "string name, int first, int second", R::None},
    {8, "HasVar", "string name", R::Boolean},
    {9, "EraseVar", "string name", R::None},
    {10, "InitGlobalVar", "", R::None},
    {11, "GetGlobalVar", "string name", R::Number},
    {12, "SetGlobalVar", "string name, int value", R::None},
    {13, "HasGlobalVar", "string name", R::Boolean},
    {14, "_AddMemoryVerName", "string name", R::None},
    {15, "_RedefinitionMemoryVar", "optional string name", R::None},
    {16, "_include", "string name", R::Boolean},
};
// clang-format on

constexpr auto kEntries = MakeBindingEntries<kRows>();

}  // namespace

// The family is built at compile time from the rows above, numbered 1 to 16 without a gap. None of
// them names a function of its own in the row. GetVar and GetVarF share the same argument and
// result declaration, while their setters differ: SetVar takes an int value and SetVarF a number.
// Only _RedefinitionMemoryVar may be called without its name argument.
BindingFamily VariableFunctions() { return kEntries; }

}  // namespace sorvane::script
