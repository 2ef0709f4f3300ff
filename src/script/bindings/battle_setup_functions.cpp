// Script functions of the battle set-up, pop-ups and the camera.
#include "script/bindings/binding_families.h"
#include "script/bindings/own_work.h"

namespace sorvane::script {

namespace {

using R = ResultKind;

// clang-format off
constexpr BindingRow kRows[] = {
    {"_BTL_AddAnyUnit",
     "int id, int x, int z, int dir, int option, int flags, number, number (both ignored)",
     R::Boolean},
    {"_BTL_AddSelectItem", "int x, int z", R::Boolean},
    {"_BTL_AddInitialEnemy", "int kind, int count", R::Boolean},
    {"_BTL_AddInitialRescueEnemy", "number n (ignored)", R::Boolean},
    {"_BTL_ZakoKotodamaCanceller", "", R::Boolean},
    {"_BTL_ZakoYoukonCanceller", "", R::Boolean},
    {"_BTL_ZakoYourikiCanceller", "", R::Boolean},
    {"BTL_ReserveZako", "", R::Boolean},
    {"BTL_ReserveMutant", "", R::Boolean},
    {"BTL_AddInitialStop", "", R::Boolean},
    {"BTL_AddInitialTrap_", "bool flag", R::Boolean},
    {"BTL_AddInitialItem", "", R::Boolean},
    {"_BTL_AddRewardItem", "int x, int z, int dir, float chance, int id", R::Number},
    {"_BTL_AddRescuedItem", "number, number, number", R::Boolean, AlwaysFalse},
    {"BTL_PreLoad", "int id", R::None},
    {"BTL_GetEnemyCount", "", R::Number},
    {"_BTL_PopupKotodama", "int id, int count, bool flag", R::None},
    {"_BTL_PopupYoukon", "int amount, bool flag", R::None},
    {"_BTL_LookPlayer", "float time", R::Boolean},
    {"_BTL_LookBoss",
     "int id, float cam2, float cam3, float cam4, float cam5, float cam6, float cam7, "
     "float cam8, float cam9, float cam10",
     R::Boolean},
    {"BTL_GetCurseRate", "", R::Number, AlwaysZero},
    {"BTL_SetCurseRate", "number rate", R::None, NoEffect},
    {"BTL_GetMutantRate", "", R::Number, AlwaysZero},
    {"BTL_SetMutantRate", "number rate", R::None, NoEffect},
    {"BTL_GetMutantLevel", "", R::Number, AlwaysZero},
    {"BTL_SetMutantLevel", "number level", R::None, NoEffect},
    {"BTL_GetDebugCameraAtX", "", R::Number, AlwaysZero},
    {"BTL_GetDebugCameraAtY", "", R::Number, AlwaysZero},
    {"BTL_GetDebugCameraAtZ", "", R::Number, AlwaysZero},
    {"BTL_SetDebugCameraAt", "number x, number y, number z", R::None, NoEffect},
};
// clang-format on

constexpr auto kEntries = MakeBindingEntries<kRows>();

}  // namespace

BindingFamily BattleSetupFunctions() { return kEntries; }

}  // namespace sorvane::script
