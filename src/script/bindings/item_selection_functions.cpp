// Script functions of the item selection.
#include "script/bindings/binding_families.h"

namespace sorvane::script {

namespace {

using R = ResultKind;

// clang-format off
constexpr BindingRow kRows[] = {
    {279, "DAT_HasSelectItem", "", R::Boolean, kBuilt},
    {280, "DAT_UnselectItem", "", R::None, kBuilt},
    {281, "DAT_GetSelectItemID", "", R::Number, kBuilt},
    {282, "DAT_GetSelectItemGroup", "", R::Number, kBuilt},
    {283, "DAT_GetSelectItemIndex", "", R::Number, kBuilt},
    {284, "_DAT_GetSelectItemShortName", "", R::StringOrNil, kBuilt},
    {285, "_DAT_GetSelectItemLongName", "", R::StringOrNil, kBuilt},
    {286, "_DAT_GetSelectItemStaticFlags", "int id", R::Number, kBuilt},
    {287, "DAT_GetSelectItemFlags", "", R::Number, kBuilt},
    {288, "DAT_GetSelectItemType", "", R::Number, kBuilt},
    {289, "_DAT_GetSelectItemStackInit", "int id", R::Number, kBuilt},
    {290, "_DAT_GetSelectItemStackLimit", "int id", R::Number, kBuilt},
    {291, "DAT_GetSelectItemStack", "", R::Number, kBuilt},
    {292, "DAT_GetSelectItemRot", "", R::Number, kBuilt},
    {293, "DAT_GetSelectItemLevel", "", R::Number, kBuilt},
    {294, "DAT_GetSelectItemOwner", "", R::Number, kBuilt},
    {295, "_DAT_GetSelectItemAppendsLimit", "int id", R::Number, kBuilt},
    {296, "DAT_GetSelectItemAppends", "", R::Number, kBuilt},
    {297, "DAT_SetSelectItemStack", "int n", R::Boolean, kBuilt},
    {298, "DAT_SetSelectItemRot", "float rot", R::Boolean, kBuilt},
    {299, "DAT_SetSelectItemLevel", "int level", R::Boolean, kBuilt},
    {300, "DAT_SetSelectItemFlags", "int flags", R::Boolean, kBuilt},
    {301, "DAT_SetSelectEquopmentAutoLF", "int floor", R::Boolean, kBuilt},
    {302, "DAT_EraseItemDungeon", "", R::None, kBuilt},
    {303, "DAT_LostItem", "bool all", R::None, kBuilt},
    {304, "_DAT_MakeItem", "int id, int stack, int level, int flags", R::Boolean, kBuilt},
};
// clang-format on

constexpr auto kEntries = MakeBindingEntries<kRows>();

}  // namespace

BindingFamily ItemSelectionFunctions() { return kEntries; }

}  // namespace sorvane::script
