// Script functions of the constant switches, the effect test, the import stubs, the game variables
// and name lookups.
#include "script/bindings/binding_families.h"
#include "script/bindings/own_work.h"

namespace sorvane::script {

namespace {

using R = ResultKind;

// clang-format off
constexpr BindingRow kRows[] = {
    {"IsSkipBattle", "", R::Boolean, AlwaysFalse},
    {"IsSkipTrain", "", R::Boolean, AlwaysFalse},
    {"IsEntryRanking", "", R::Boolean, AlwaysFalse},
    {"EFFTEST_SetEnable", "bool enable", R::None},
    {"EFFTEST_Release", "", R::None},
    {"EFFTEST_Create", "string field, string actor", R::Boolean},
    {"_EFFTEST_AddObject",
     "string mesh, float x, float y, float z, float sx, float sy, float sz, float pitch, "
     "float yaw, float roll",
     R::Boolean},
    {"EFFTEST_Capture", "", R::None},
    {"EFFTEST_Begin", "", R::Boolean},
    // QuietNaN comes here: a read-only variable, registered with the set (RegisterScriptFunctions).
    {"BTL_SalvageImported", "", R::None, NoEffect},
    {"BTL_ApplyImported", "", R::Boolean, AlwaysFalse},
    {"DAT_GetSigned", "unsigned i", R::Number},
    {"DAT_GetUnsigned", "unsigned i", R::Number},
    {"DAT_SetSigned", "unsigned i, int value", R::None},
    {"DAT_SetUnsigned", "unsigned i, unsigned value", R::None},
    {"DAT_GetReal", "unsigned i", R::Number},
    {"DAT_SetReal", "unsigned i, number value", R::None},
    {"DAT_GetString", "unsigned i", R::StringOrNil},
    {"DAT_SetString", "unsigned i, string text", R::None},
    {"DAT_IsMazeLike", "", R::Boolean},
    {"DAT_GetMazeRank", "", R::Number},
    {"DAT_ToName", "int id", R::StringOrNil},
    {"_DAT_GetEquipName", "int owner, int kind, bool short, bool decorate", R::StringOrNil},
};
// clang-format on

constexpr auto kEntries = MakeBindingEntries<kRows>();

}  // namespace

BindingFamily GameVariableFunctions() { return kEntries; }

}  // namespace sorvane::script
