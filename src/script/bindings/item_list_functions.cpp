// Script functions of the item lists: belongings, storage and delivery.
#include "script/bindings/binding_families.h"

namespace sorvane::script {

namespace {

using R = ResultKind;

// clang-format off
constexpr BindingRow kRows[] = {
    {"DAT_GetItemLimit", "", R::Number},
    {"DAT_GetStorageLimit", "", R::Number},
    {"DAT_SetItemLimit", "int n", R::None},
    {"DAT_SetStorageLimit", "int n", R::None},
    {"DAT_GetItemCount", "", R::Number},
    {"DAT_GetStorageCount", "", R::Number},
    {"DAT_GetDeliveryCount", "", R::Number},
    {"DAT_SelectItem", "int position", R::Boolean},
    {"DAT_SelectStorage", "int position", R::Boolean},
    {"DAT_SelectDelivery", "int position", R::Boolean},
    {"DAT_HasItem", "int id", R::Boolean},
    {"DAT_HasStorage", "int id", R::Boolean},
    {"DAT_HasDelivery", "int id", R::Boolean},
    {"DAT_FindItem", "", R::Boolean},
    {"DAT_FindStorage", "", R::Boolean},
    {"DAT_FindDelivery", "", R::Boolean},
    {"DAT_CanEraseItem", "", R::Number},
    {"DAT_EraseItem", "", R::Boolean},
    {"DAT_EraseItem2", "int id, int count", R::Boolean},
    {"DAT_CanEquip", "int unit", R::Number},
    {"DAT_Equip", "int unit", R::Boolean},
    {"DAT_CanUnequip", "", R::Number},
    {"DAT_Unequip", "", R::Boolean},
    {"DAT_CanAddItem", "", R::Number},
    {"DAT_AddItem", "", R::Boolean},
    {"DAT_CanAddStorage", "", R::Number},
    {"DAT_AddStorage", "", R::Boolean},
    {"DAT_CanAllStorage", "bool keep", R::Number},
    {"DAT_AllStorage", "bool keep", R::Boolean},
    {"DAT_CanAddDelivery", "", R::Number},
    {"DAT_AddDelivery", "", R::Boolean},
    {"BTL_IsSacrifice", "", R::Boolean},
};
// clang-format on

constexpr auto kEntries = MakeBindingEntries<kRows>();

}  // namespace

BindingFamily ItemListFunctions() { return kEntries; }

}  // namespace sorvane::script
