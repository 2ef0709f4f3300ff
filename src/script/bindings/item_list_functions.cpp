// Script functions of the item lists: belongings, storage and delivery.
#include "script/bindings/binding_families.h"

namespace sorvane::script {

namespace {

using R = ResultKind;

// clang-format off
constexpr BindingRow kRows[] = {
    {305, "DAT_GetItemLimit", "", R::Number},
    {306, "DAT_GetStorageLimit", "", R::Number},
    {307, "DAT_SetItemLimit", "int n", R::None},
    {308, "DAT_SetStorageLimit", "int n", R::None},
    {309, "DAT_GetItemCount", "", R::Number},
    {310, "DAT_GetStorageCount", "", R::Number},
    {311, "DAT_GetDeliveryCount", "", R::Number},
    {312, "DAT_SelectItem", "int position", R::Boolean},
    {313, "DAT_SelectStorage", "int position", R::Boolean},
    {314, "DAT_SelectDelivery", "int position", R::Boolean},
    {315, "DAT_HasItem", "int id", R::Boolean},
    {316, "DAT_HasStorage", "int id", R::Boolean},
    {317, "DAT_HasDelivery", "int id", R::Boolean},
    {318, "DAT_FindItem", "", R::Boolean},
    {319, "DAT_FindStorage", "", R::Boolean},
    {320, "DAT_FindDelivery", "", R::Boolean},
    {321, "DAT_CanEraseItem", "", R::Number},
    {322, "DAT_EraseItem", "", R::Boolean},
    {323, "DAT_EraseItem2", "int id, int count", R::Boolean},
    {324, "DAT_CanEquip", "int unit", R::Number},
    {325, "DAT_Equip", "int unit", R::Boolean},
    {326, "DAT_CanUnequip", "", R::Number},
    {327, "DAT_Unequip", "", R::Boolean},
    {328, "DAT_CanAddItem", "", R::Number},
    {329, "DAT_AddItem", "", R::Boolean},
    {330, "DAT_CanAddStorage", "", R::Number},
    {331, "DAT_AddStorage", "", R::Boolean},
    {332, "DAT_CanAllStorage", "bool keep", R::Number},
    {333, "DAT_AllStorage", "bool keep", R::Boolean},
    {334, "DAT_CanAddDelivery", "", R::Number},
    {335, "DAT_AddDelivery", "", R::Boolean},
    {336, "BTL_IsSacrifice", "", R::Boolean},
};
// clang-format on

constexpr auto kEntries = MakeBindingEntries<kRows>();

}  // namespace

// The DAT_Can rows give a number, while the rows that act, such as DAT_EraseItem, give a boolean.
// Lua treats 0 as true, so a script has to compare a DAT_Can result with a number instead of
// testing it directly. Positions and ids are converted but not checked against a list: 2.9 reaches
// the work as 2 and -1 stays -1, so range checks belong to the work in the slot. DAT_CanAllStorage
// and DAT_AllStorage each take their own keep flag, and nothing in the rows ties the two calls
// together. BTL_IsSacrifice belongs here because the table lists it; the prefix plays no part.
BindingFamily ItemListFunctions() { return kEntries; }

}  // namespace sorvane::script
