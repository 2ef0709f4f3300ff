// Script functions of youkon, youriki and shortcuts.
#include "script/bindings/binding_families.h"
#include "script/bindings/own_work.h"

namespace sorvane::script {

namespace {

using R = ResultKind;

// clang-format off
constexpr BindingRow kRows[] = {
    {"BTL_GetYoukon", "", R::Number},
    {"BTL_GetYoukonLimit", "", R::Number},
    {"BTL_SetYoukon", "int amount", R::Number},
    {"BTL_AddYoukon", "int delta", R::Number},
    {"_BTL_GetValetYoukon", "int id, int index", R::Number},
    {"_BTL_GetValetYoukonLimit", "int id, int index", R::Number},
    {"BTL_SetValetYoukon", "int id, int index, int value", R::Number},
    {"BTL_AddValetYoukon", "int id, int index, int delta", R::Number},
    {"BTL_ComputeSetYoukonCost", "int id, int index, int value", R::Number},
    {"BTL_ComputeAddYoukonCost", "int id, int index, int delta", R::Number},
    {"BTL_GetValetYourikiLimit", "", R::Number},
    {"BTL_GetValetYouriki", "int id", R::Number},
    {"BTL_SetValetYouriki", "int id, int value", R::Number},
    {"BTL_AddValetYouriki", "int id, int delta", R::Number},
    {"_BTL_IsActiveYouriki", "number n", R::Boolean, AlwaysTrue},
    {"BTL_CheckYouriki", "", R::Boolean},
    {"BTL_ActivateYouriki", "", R::None, NoEffect},
    {"BTL_InactivateYouriki", "", R::None, NoEffect},
    {"BTL_GetValetYourikiRank", "int id", R::Number},
    {"BTL_GetValetYourikiRankLimit", "int race", R::Number},
    {"BTL_GetValetYourikiRankSkill", "int race, int rank", R::Number},
    {"BTL_SetValetYourikiRank", "int id, int rank", R::Number},
    {"BTL_AddValetYourikiRank", "int id, int delta", R::Number},
    {"_BTL_SetShortcut", "int slot, int id", R::Boolean},
    {"BTL_IsDemoMode", "", R::Boolean, AlwaysFalse},
};
// clang-format on

constexpr auto kEntries = MakeBindingEntries<kRows>();

}  // namespace

BindingFamily YoukonFunctions() { return kEntries; }

}  // namespace sorvane::script
