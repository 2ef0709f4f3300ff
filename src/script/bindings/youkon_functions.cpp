// Script functions of youkon, youriki and shortcuts.
#include "script/bindings/binding_families.h"
#include "script/bindings/own_work.h"

namespace sorvane::script {

namespace {

using R = ResultKind;

// clang-format off
constexpr BindingRow kRows[] = {
    {254, "BTL_GetYoukon", "", R::Number},
    {255, "BTL_GetYoukonLimit", "", R::Number},
    {256, "BTL_SetYoukon", "int amount", R::Number},
    {257, "BTL_AddYoukon", "int delta", R::Number},
    {258, "_BTL_GetValetYoukon", "int id, int index", R::Number},
    {259, "_BTL_GetValetYoukonLimit", "int id, int index", R::Number},
    {260, "BTL_SetValetYoukon", "int id, int index, int value", R::Number},
    {261, "BTL_AddValetYoukon", "int id, int index, int delta", R::Number},
    {262, "BTL_ComputeSetYoukonCost", "int id, int index, int value", R::Number},
    {263, "BTL_ComputeAddYoukonCost", "int id, int index, int delta", R::Number},
    {264, "BTL_GetValetYourikiLimit", "", R::Number},
    {265, "BTL_GetValetYouriki", "int id", R::Number},
    {266, "BTL_SetValetYouriki", "int id, int value", R::Number},
    {267, "BTL_AddValetYouriki", "int id, int delta", R::Number},
    {268, "_BTL_IsActiveYouriki", "number n", R::Boolean, AlwaysTrue},
    {269, "BTL_CheckYouriki", "", R::Boolean},
    {270, "BTL_ActivateYouriki", "", R::None, NoEffect},
    {271, "BTL_InactivateYouriki", "", R::None, NoEffect},
    {272, "BTL_GetValetYourikiRank", "int id", R::Number},
    {273, "BTL_GetValetYourikiRankLimit", "int race", R::Number},
    {274, "BTL_GetValetYourikiRankSkill", "int race, int rank", R::Number},
    {275, "BTL_SetValetYourikiRank", "int id, int rank", R::Number},
    {276, "BTL_AddValetYourikiRank", "int id, int delta", R::Number},
    {277, "_BTL_SetShortcut", "int slot, int id", R::Boolean},
    {278, "BTL_IsDemoMode", "", R::Boolean, AlwaysFalse},
};
// clang-format on

constexpr auto kEntries = MakeBindingEntries<kRows>();

}  // namespace

// The rows above are numbered 254 to 278, going on from the valet family, and become entries at
// compile time. Four of them name a fixed function in the row: _BTL_IsActiveYouriki with
// AlwaysTrue, BTL_IsDemoMode with AlwaysFalse, and the activate and inactivate pair with NoEffect.
// That pair also holds the only rows without a result; the setters and adders of amounts are
// declared to return a number. Watch the first argument when adding calls: the rank limit and rank
// skill take a race, while the rank itself is read and set by id.
BindingFamily YoukonFunctions() { return kEntries; }

}  // namespace sorvane::script
