// Script functions of the constant switches, the effect test, the import stubs, the game variables
// and name lookups.
#include "script/bindings/binding_families.h"
#include "script/bindings/own_work.h"

namespace sorvane::script {

namespace {

using R = ResultKind;

// clang-format off
constexpr BindingRow kRows[] = {
    {184, "IsSkipBattle", "", R::Boolean, AlwaysFalse},
    {185, "IsSkipTrain", "", R::Boolean, AlwaysFalse},
    {186, "IsEntryRanking", "", R::Boolean, AlwaysFalse},
    {187, "EFFTEST_SetEnable", "bool enable", R::None},
    {188, "EFFTEST_Release", "", R::None},
    {189, "EFFTEST_Create", "string field, string actor", R::Boolean},
    {190, "_EFFTEST_AddObject",
     "string mesh, float x, float y, float z, float sx, float sy, float sz, float pitch, "
     "float yaw, float roll",
     R::Boolean},
    {191, "EFFTEST_Capture", "", R::None},
    {192, "EFFTEST_Begin", "", R::Boolean},
    // QuietNaN comes here: a read-only variable, registered with the set (RegisterScriptFunctions).
    {193, "BTL_SalvageImported", "", R::None, NoEffect},
    {194, "BTL_ApplyImported", "", R::Boolean, AlwaysFalse},
    {195, "DAT_GetSigned", "unsigned i", R::Number},
    {196, "DAT_GetUnsigned", "unsigned i", R::Number},
    {197, "DAT_SetSigned", "unsigned i, int value", R::None},
    {198, "DAT_SetUnsigned", "unsigned i, unsigned value", R::None},
    {199, "DAT_GetReal", "unsigned i", R::Number},
    {200, "DAT_SetReal", "unsigned i, number value", R::None},
    {201, "DAT_GetString", "unsigned i", R::StringOrNil},
    {202, "DAT_SetString", "unsigned i, string text", R::None},
    {203, "DAT_IsMazeLike", "", R::Boolean},
    {204, "DAT_GetMazeRank", "", R::Number},
    {205, "DAT_ToName", "int id", R::StringOrNil},
    {206, "_DAT_GetEquipName", "int owner, int kind, bool short, bool decorate", R::StringOrNil},
};
// clang-format on

constexpr auto kEntries = MakeBindingEntries<kRows>();

}  // namespace

BindingFamily GameVariableFunctions() { return kEntries; }

}  // namespace sorvane::script
