// Script functions of resets, status tests and the player.
#include "script/bindings/binding_families.h"
#include "script/bindings/own_work.h"

namespace sorvane::script {

namespace {

using R = ResultKind;

// clang-format off
constexpr BindingRow kRows[] = {
    {207, "_BTL_ResetStatus", "bool full", R::Boolean},
    {208, "BTL_ResetItem", "", R::Boolean},
    {209, "BTL_ResetGameData", "", R::Boolean},
    {210, "_BTL_TestStatus",
     "int level, number hp, int mp, number dp, optional number, optional number (both ignored), "
     "optional int tp, optional int valetLevel, optional number valetHp",
     R::None},
    {211, "_BTL_TestStatus2",
     "int level, number hp, int mp, int dp, optional int tp, optional number valetHp1, "
     "optional number valetHp2, optional number valetHp3, optional int counter",
     R::None},
    {212, "_BTL_TestPoint", "number, number, number, number", R::None, NoEffect},
    {213, "BTL_IsExistPlayer", "int id", R::Boolean},
    {214, "BTL_EnterPlayer", "int id", R::Boolean},
    {215, "BTL_LeavePlayer", "int id", R::Boolean},
    {216, "BTL_GetActivePlayer", "", R::Number},
    // 217 to 219 and 221 ask the battle.
    {217, "_BTL_SetActivePlayer", "int id", R::Boolean},
    {218, "BTL_NextActivePlayer", "", R::Number},
    {219, "BTL_PrevActivePlayer", "", R::Number},
    {220, "BTL_IsPlayerAlive", "", R::Boolean},
    {221, "BTL_IsBossAlive", "", R::Boolean},
    {222, "BTL_GetPlayerLevel", "", R::Number},
    {223, "BTL_GetPlayerBestLevel", "", R::Number},
    {224, "BTL_GetPlayerExp", "", R::Number},
    {225, "BTL_SetPlayerLevel", "int level", R::Number},
    {226, "BTL_SetPlayerExp", "int exp", R::Number},
    {227, "_BTL_SetBogy", "number n", R::Boolean, AlwaysFalse},
};
// clang-format on

constexpr auto kEntries = MakeBindingEntries<kRows>();

}  // namespace

// _BTL_TestStatus and _BTL_TestStatus2 both have nine positions but are not interchangeable. The
// unnamed pair in the first puts tp at index 6, while the second has it at index 4, and dp is a
// number in the first and an int in the second, so 12.5 stays 12.5 or becomes 12. An optional
// position left out reads as 0, which the work cannot tell from a 0 that was passed.
// _BTL_TestPoint shows that a kind needs no name, since the parser stops at the comma. It and
// _BTL_SetBogy have own work and need no slot.
BindingFamily PlayerFunctions() { return kEntries; }

}  // namespace sorvane::script
