// Script functions of the item selection.
#include "script/bindings/binding_families.h"

namespace sorvane::script {

namespace {

using R = ResultKind;

// clang-format off
constexpr BindingRow kRows[] = {
    {279, "DAT_HasSelectItem", "", R::Boolean},
    {280, "DAT_UnselectItem", "", R::None},
    {281, "DAT_GetSelectItemID", "", R::Number},
    {282, "DAT_GetSelectItemGroup", "", R::Number},
    {283, "DAT_GetSelectItemIndex", "", R::Number},
    {284, "_DAT_GetSelectItemShortName", "", R::StringOrNil},
    {285, "_DAT_GetSelectItemLongName", "", R::StringOrNil},
    {286, "_DAT_GetSelectItemStaticFlags", "int id", R::Number},
    {287, "DAT_GetSelectItemFlags", "", R::Number},
    {288, "DAT_GetSelectItemType", "", R::Number},
    {289, "_DAT_GetSelectItemStackInit", "int id", R::Number},
    {290, "_DAT_GetSelectItemStackLimit", "int id", R::Number},
    {291, "DAT_GetSelectItemStack", "", R::Number},
    {292, "DAT_GetSelectItemRot", "", R::Number},
    {293, "DAT_GetSelectItemLevel", "", R::Number},
    {294, "DAT_GetSelectItemOwner", "", R::Number},
    {295, "_DAT_GetSelectItemAppendsLimit", "int id", R::Number},
    {296, "DAT_GetSelectItemAppends", "", R::Number},
    {297, "DAT_SetSelectItemStack", "int n", R::Boolean},
    {298, "DAT_SetSelectItemRot", "float rot", R::Boolean},
    {299, "DAT_SetSelectItemLevel", "int level", R::Boolean},
    {300, "DAT_SetSelectItemFlags", "int flags", R::Boolean},
    {301, "DAT_SetSelectEquopmentAutoLF", "int floor", R::Boolean},
    {302, "DAT_EraseItemDungeon", "", R::None},
    {303, "DAT_LostItem", "bool all", R::None},
    {304, "_DAT_MakeItem", "int id, int stack, int level, int flags", R::Boolean},
};
// clang-format on

constexpr auto kEntries = MakeBindingEntries<kRows>();

}  // namespace

// The getters without arguments depend on state held outside the binding, while the four with an
// int id are told what to look up. An int position keeps the bits of a hex word:
// DAT_SetSelectItemFlags with 0x80000000 hands on -2147483648, not a clamped 2147483647.
// _DAT_MakeItem takes id, stack, level and flags all as int, so swapped arguments pass the type
// check unnoticed. The setters answer with a boolean, but DAT_UnselectItem, DAT_EraseItemDungeon
// and DAT_LostItem push nothing, so a script that tests their result sees nil.
BindingFamily ItemSelectionFunctions() { return kEntries; }

}  // namespace sorvane::script
