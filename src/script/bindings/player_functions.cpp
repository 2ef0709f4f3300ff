// Script functions of resets, status tests and the player.
#include "script/bindings/binding_families.h"
#include "script/bindings/own_work.h"

namespace sorvane::script {

namespace {

using R = ResultKind;

// clang-format off
constexpr BindingRow kRows[] = {
    {"_BTL_ResetStatus", "bool full", R::Boolean},
    {"BTL_ResetItem", "", R::Boolean},
    {"BTL_ResetGameData", "", R::Boolean},
    {"_BTL_TestStatus",
     "int level, number hp, int mp, number dp, number, number (both ignored), int tp, "
     "int valetLevel, number valetHp",
     R::None},
    {"_BTL_TestStatus2",
     "int level, number hp, int mp, int dp, int tp, number valetHp1, number valetHp2, "
     "number valetHp3, int counter",
     R::None},
    {"_BTL_TestPoint", "number, number, number, number", R::None, NoEffect},
    {"BTL_IsExistPlayer", "int id", R::Boolean},
    {"BTL_EnterPlayer", "int id", R::Boolean},
    {"BTL_LeavePlayer", "int id", R::Boolean},
    {"BTL_GetActivePlayer", "", R::Number},
    {"_BTL_SetActivePlayer", "int id", R::Boolean},
    {"BTL_NextActivePlayer", "", R::Number},
    {"BTL_PrevActivePlayer", "", R::Number},
    {"BTL_IsPlayerAlive", "", R::Boolean},
    {"BTL_IsBossAlive", "", R::Boolean},
    {"BTL_GetPlayerLevel", "", R::Number},
    {"BTL_GetPlayerBestLevel", "", R::Number},
    {"BTL_GetPlayerExp", "", R::Number},
    {"BTL_SetPlayerLevel", "int level", R::Number},
    {"BTL_SetPlayerExp", "int exp", R::Number},
    {"_BTL_SetBogy", "number n", R::Boolean, AlwaysFalse},
};
// clang-format on

constexpr auto kEntries = MakeBindingEntries<kRows>();

}  // namespace

BindingFamily PlayerFunctions() { return kEntries; }

}  // namespace sorvane::script
