// Script functions of the item selection.
#include "script/bindings/binding_families.h"

namespace sorvane::script {

namespace {

using R = ResultKind;

// clang-format off
constexpr BindingRow kRows[] = {
    {"DAT_HasSelectItem", "", R::Boolean},
    {"DAT_UnselectItem", "", R::None},
    {"DAT_GetSelectItemID", "", R::Number},
    {"DAT_GetSelectItemGroup", "", R::Number},
    {"DAT_GetSelectItemIndex", "", R::Number},
    {"_DAT_GetSelectItemShortName", "", R::StringOrNil},
    {"_DAT_GetSelectItemLongName", "", R::StringOrNil},
    {"_DAT_GetSelectItemStaticFlags", "int id", R::Number},
    {"DAT_GetSelectItemFlags", "", R::Number},
    {"DAT_GetSelectItemType", "", R::Number},
    {"_DAT_GetSelectItemStackInit", "int id", R::Number},
    {"_DAT_GetSelectItemStackLimit", "int id", R::Number},
    {"DAT_GetSelectItemStack", "", R::Number},
    {"DAT_GetSelectItemRot", "", R::Number},
    {"DAT_GetSelectItemLevel", "", R::Number},
    {"DAT_GetSelectItemOwner", "", R::Number},
    {"_DAT_GetSelectItemAppendsLimit", "int id", R::Number},
    {"DAT_GetSelectItemAppends", "", R::Number},
    {"DAT_SetSelectItemStack", "int n", R::Boolean},
    {"DAT_SetSelectItemRot", "float rot", R::Boolean},
    {"DAT_SetSelectItemLevel", "int level", R::Boolean},
    {"DAT_SetSelectItemFlags", "int flags", R::Boolean},
    {"DAT_SetSelectEquopmentAutoLF", "int floor", R::Boolean},
    {"DAT_EraseItemDungeon", "", R::None},
    {"DAT_LostItem", "bool all", R::None},
    {"_DAT_MakeItem", "int id, int stack, int level, int flags", R::Boolean},
};
// clang-format on

constexpr auto kEntries = MakeBindingEntries<kRows>();

}  // namespace

BindingFamily ItemSelectionFunctions() { return kEntries; }

}  // namespace sorvane::script
