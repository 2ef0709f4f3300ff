// Script functions of resets, status tests and the player.
#include "script/bindings/binding_families.h"
#include "script/bindings/own_work.h"

namespace sorvane::script {

namespace {

using R = ResultKind;

// clang-format off
constexpr BindingRow kRows[] = {
    {207, "_BTL_ResetStatus", "bool full", R::Boolean, kBuilt},
    {208, "BTL_ResetItem", "", R::Boolean, kBuilt},
    {209, "BTL_ResetGameData", "", R::Boolean, kBuilt},
    {210, "_BTL_TestStatus",
     "int level, number hp, int mp, number dp, number, number (both ignored), int tp, "
     "int valetLevel, number valetHp",
     R::None, kBuilt},
    {211, "_BTL_TestStatus2",
     "int level, number hp, int mp, int dp, int tp, number valetHp1, number valetHp2, "
     "number valetHp3, int counter",
     R::None, kBuilt},
    {212, "_BTL_TestPoint", "number, number, number, number", R::None, NoEffect},
    {213, "BTL_IsExistPlayer", "int id", R::Boolean, kBuilt},
    {214, "BTL_EnterPlayer", "int id", R::Boolean, kBuilt},
    {215, "BTL_LeavePlayer", "int id", R::Boolean, kBuilt},
    {216, "BTL_GetActivePlayer", "", R::Number, kBuilt},
    // 217 to 219 and 221 ask the battle.
    {217, "_BTL_SetActivePlayer", "int id", R::Boolean, kBuilt},
    {218, "BTL_NextActivePlayer", "", R::Number, kBuilt},
    {219, "BTL_PrevActivePlayer", "", R::Number, kBuilt},
    {220, "BTL_IsPlayerAlive", "", R::Boolean, kBuilt},
    {221, "BTL_IsBossAlive", "", R::Boolean, kBuilt},
    {222, "BTL_GetPlayerLevel", "", R::Number, kBuilt},
    {223, "BTL_GetPlayerBestLevel", "", R::Number, kBuilt},
    {224, "BTL_GetPlayerExp", "", R::Number, kBuilt},
    {225, "BTL_SetPlayerLevel", "int level", R::Number, kBuilt},
    {226, "BTL_SetPlayerExp", "int exp", R::Number, kBuilt},
    {227, "_BTL_SetBogy", "number n", R::Boolean, AlwaysFalse},
};
// clang-format on

constexpr auto kEntries = MakeBindingEntries<kRows>();

}  // namespace

BindingFamily PlayerFunctions() { return kEntries; }

}  // namespace sorvane::script
