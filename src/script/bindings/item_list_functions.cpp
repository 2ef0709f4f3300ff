// Script functions of the item lists: belongings, storage and delivery.
#include "script/bindings/binding_families.h"

namespace sorvane::script {

namespace {

using R = ResultKind;

// clang-format off
constexpr BindingRow kRows[] = {
    {305, "DAT_GetItemLimit", "", R::Number, kBuilt},
    {306, "DAT_GetStorageLimit", "", R::Number, kBuilt},
    {307, "DAT_SetItemLimit", "int n", R::None, kBuilt},
    {308, "DAT_SetStorageLimit", "int n", R::None, kBuilt},
    {309, "DAT_GetItemCount", "", R::Number, kBuilt},
    {310, "DAT_GetStorageCount", "", R::Number, kBuilt},
    {311, "DAT_GetDeliveryCount", "", R::Number, kBuilt},
    {312, "DAT_SelectItem", "int position", R::Boolean, kBuilt},
    {313, "DAT_SelectStorage", "int position", R::Boolean, kBuilt},
    {314, "DAT_SelectDelivery", "int position", R::Boolean, kBuilt},
    {315, "DAT_HasItem", "int id", R::Boolean, kBuilt},
    {316, "DAT_HasStorage", "int id", R::Boolean, kBuilt},
    {317, "DAT_HasDelivery", "int id", R::Boolean, kBuilt},
    {318, "DAT_FindItem", "", R::Boolean, kBuilt},
    {319, "DAT_FindStorage", "", R::Boolean, kBuilt},
    {320, "DAT_FindDelivery", "", R::Boolean, kBuilt},
    {321, "DAT_CanEraseItem", "", R::Number, kBuilt},
    {322, "DAT_EraseItem", "", R::Boolean, kBuilt},
    {323, "DAT_EraseItem2", "int id, int count", R::Boolean, kBuilt},
    {324, "DAT_CanEquip", "int unit", R::Number, kBuilt},
    {325, "DAT_Equip", "int unit", R::Boolean, kBuilt},
    {326, "DAT_CanUnequip", "", R::Number, kBuilt},
    {327, "DAT_Unequip", "", R::Boolean, kBuilt},
    {328, "DAT_CanAddItem", "", R::Number, kBuilt},
    {329, "DAT_AddItem", "", R::Boolean, kBuilt},
    {330, "DAT_CanAddStorage", "", R::Number, kBuilt},
    {331, "DAT_AddStorage", "", R::Boolean, kBuilt},
    {332, "DAT_CanAllStorage", "bool keep", R::Number, kBuilt},
    {333, "DAT_AllStorage", "bool keep", R::Boolean, kBuilt},
    {334, "DAT_CanAddDelivery", "", R::Number, kBuilt},
    {335, "DAT_AddDelivery", "", R::Boolean, kBuilt},
    {336, "BTL_IsSacrifice", "", R::Boolean, kBuilt},
};
// clang-format on

constexpr auto kEntries = MakeBindingEntries<kRows>();

}  // namespace

BindingFamily ItemListFunctions() { return kEntries; }

}  // namespace sorvane::script
