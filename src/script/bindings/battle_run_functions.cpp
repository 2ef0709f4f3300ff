// Script functions of the battle run, its results, the operation guide and rescues.
#include "script/bindings/binding_families.h"
#include "script/bindings/own_work.h"

namespace sorvane::script {

namespace {

using R = ResultKind;

// clang-format off
constexpr BindingRow kRows[] = {
    {"BTL_IsVisible", "", R::Boolean},
    {"BTL_SetVisible", "bool visible", R::None},
    {"BTL_IsActive", "", R::Boolean},
    {"_BTL_SetActive", "bool active, bool suspend", R::None},
    {"_BTL_Run", "", R::Boolean},
    {"_BTL_Release", "", R::None},
    {"_BTL_ReserveWinEvent", "", R::Boolean},
    {"BTL_GetLatestResult", "", R::Number},
    {"BTL_GetLatestValue", "", R::Number},
    {"BTL_GetLatestFlags", "", R::Number},
    {"BTL_SetLatestResult", "int result", R::Boolean},
    {"BTL_SetLatestValue", "int value", R::Boolean},
    {"BTL_SetLatestFlags", "unsigned flags", R::Boolean},
    {"BTL_IsOperationGuide", "", R::Boolean},
    {"_BTL_SetOperationGuide", "bool show, float a, number b", R::None},
    {"_BTL_GetInputKeyText", "int action, int device, bool flag, bool extra", R::StringOrNil},
    {"BTL_RequestRescue", "number n", R::Boolean, AlwaysFalse},
    {"BTL_GetRescueID", "", R::Number, AlwaysZero},
    {"BTL_RescueIDtoEnemyRace", "number id", R::Number, AlwaysZero},
    {"BTL_CanRescue", "", R::Number, AlwaysZero},
    {"BTL_SucceedRescue", "number n", R::Boolean, AlwaysFalse},
    {"BTL_IsSucceedRescue", "", R::Boolean, AlwaysFalse},
    {"BTL_CollectRescue", "", R::Boolean},
    {"RequestGameServer", "string name, string text", R::StringOrNil, EmptyText},
};
// clang-format on

constexpr auto kEntries = MakeBindingEntries<kRows>();

}  // namespace

BindingFamily BattleRunFunctions() { return kEntries; }

}  // namespace sorvane::script
