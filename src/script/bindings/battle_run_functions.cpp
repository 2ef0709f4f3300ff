// Script functions of the battle run, its results, the operation guide and rescues.
#include "script/bindings/binding_families.h"
#include "script/bindings/own_work.h"

namespace sorvane::script {

namespace {

using R = ResultKind;

// clang-format off
constexpr BindingRow kRows[] = {
    {393, "BTL_IsVisible", "", R::Boolean},
    {394, "BTL_SetVisible", "bool visible", R::None},
    {395, "BTL_IsActive", "", R::Boolean},
    {396, "_BTL_SetActive", "bool active, bool suspend", R::None},
    {397, "_BTL_Run", "", R::Boolean},
    {405, "_BTL_Release", "", R::None},
    {404, "_BTL_ReserveWinEvent", "", R::Boolean},
    {398, "BTL_GetLatestResult", "", R::Number},
    {399, "BTL_GetLatestValue", "", R::Number},
    {400, "BTL_GetLatestFlags", "", R::Number},
    {401, "BTL_SetLatestResult", "int result", R::Boolean},
    {402, "BTL_SetLatestValue", "int value", R::Boolean},
    {403, "BTL_SetLatestFlags", "unsigned flags", R::Boolean},
    {406, "BTL_IsOperationGuide", "", R::Boolean},
    {407, "_BTL_SetOperationGuide", "bool show, float a, number b", R::None},
    {408, "_BTL_GetInputKeyText", "int action, int device, bool flag, bool extra", R::StringOrNil},
    {409, "BTL_RequestRescue", "number n", R::Boolean, AlwaysFalse},
    {410, "BTL_GetRescueID", "", R::Number, AlwaysZero},
    {411, "BTL_RescueIDtoEnemyRace", "number id", R::Number, AlwaysZero},
    {412, "BTL_CanRescue", "", R::Number, AlwaysZero},
    {413, "BTL_SucceedRescue", "number n", R::Boolean, AlwaysFalse},
    {414, "BTL_IsSucceedRescue", "", R::Boolean, AlwaysFalse},
    {415, "BTL_CollectRescue", "", R::Boolean},
    {416, "RequestGameServer", "string name, string text", R::StringOrNil, EmptyText},
};
// clang-format on

constexpr auto kEntries = MakeBindingEntries<kRows>();

}  // namespace

// Hands out the table that MakeBindingEntries builds from kRows at compile time. The rows are not
// in number order (405 and 404 stand before 398), so an entry's position says nothing about its
// number. Rows with a fifth field name a fixed answer, which has to suit the declared result:
// AlwaysFalse goes with R::Boolean, AlwaysZero with R::Number and EmptyText with R::StringOrNil.
// BTL_CollectRescue has no such field, unlike the other rescue rows. kEntries has static storage,
// so it outlives every caller of this function.
BindingFamily BattleRunFunctions() { return kEntries; }

}  // namespace sorvane::script
