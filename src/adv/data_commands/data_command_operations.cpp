/*
 * Binds the names of the game-data script functions to the C++ functions that carry them out.
 * FillDataCommandOperations runs one fill function per group of commands, and each pairs names
 * with functions or lambdas without running the commands themselves. Functions of the lua
 * namespace are mostly bound as they stand, while lambdas forward to sorvane::data or choose the
 * list that a shared helper works on. The last step installs the selection reset, once per
 * process.
 */
#include "adv/data_commands/data_command_operations.h"

#include "adv/data_commands/equip_name_commands.h"
#include "adv/data_commands/item_list_commands.h"
#include "adv/data_commands/item_selection.h"
#include "adv/data_commands/player_commands.h"
#include "adv/data_commands/reset_commands.h"
#include "adv/data_commands/selected_item_commands.h"
#include "adv/data_commands/status_test_commands.h"
#include "adv/data_commands/valet_commands.h"
#include "adv/data_commands/variable_commands.h"
#include "data/state/containers.h"
#include "data/state/player_records.h"
#include "data/valets/valets.h"
#include "data/valets/youkon.h"
#include "script/bindings/script_operations.h"

namespace {

namespace lua = sorvane::data::lua;
using sorvane::script::FillScriptOperation;

// Everything here is bound without an adapter, so the parameters and result that a script sees are
// those of the C++ function. Changing such a signature changes the script function too.
void FillVariableOperations() {
  FillScriptOperation("DAT_GetSigned", lua::get_signed);
  FillScriptOperation("DAT_GetUnsigned", lua::get_unsigned);
  FillScriptOperation("DAT_SetSigned", lua::set_signed);
  FillScriptOperation("DAT_SetUnsigned", lua::set_unsigned);
  FillScriptOperation("DAT_GetReal", lua::get_real);
  FillScriptOperation("DAT_SetReal", lua::set_real);
  FillScriptOperation("DAT_GetString", lua::get_string);
  FillScriptOperation("DAT_SetString", lua::set_string);
  FillScriptOperation("DAT_IsMazeLike", lua::is_maze_like);
  FillScriptOperation("DAT_GetMazeRank", lua::get_maze_rank);
  FillScriptOperation("DAT_ToName", lua::to_name);
  // The arguments are unit, kind of piece, short name and details. An empty string comes back for
  // unit 0 or when the unit wears no piece of that kind.
  FillScriptOperation("_DAT_GetEquipName", lua::get_equip_name);
}

// These are direct bindings as well. The leading underscore that some names carry is part of the
// slot's name and must be kept.
void FillResetAndPlayerOperations() {
  FillScriptOperation("_BTL_ResetStatus", lua::reset_status);
  FillScriptOperation("BTL_ResetItem", lua::reset_item);
  FillScriptOperation("BTL_ResetGameData", lua::reset_game_data);
  FillScriptOperation("_BTL_TestStatus", lua::test_status);
  FillScriptOperation("_BTL_TestStatus2", lua::test_status2);
  FillScriptOperation("BTL_IsExistPlayer", lua::is_exist_player);
  FillScriptOperation("BTL_EnterPlayer", lua::enter_player);
  FillScriptOperation("BTL_LeavePlayer", lua::leave_player);
  FillScriptOperation("BTL_GetActivePlayer", lua::get_active_player);
  FillScriptOperation("BTL_IsPlayerAlive", lua::is_player_alive);
  FillScriptOperation("BTL_GetPlayerLevel", lua::get_player_level);
  FillScriptOperation("BTL_GetPlayerBestLevel", lua::get_player_best_level);
  FillScriptOperation("BTL_GetPlayerExp", lua::get_player_exp);
  FillScriptOperation("BTL_SetPlayerLevel", lua::set_player_level);
  FillScriptOperation("BTL_SetPlayerExp", lua::set_player_exp);
  FillScriptOperation("BTL_ResetActiveValets", lua::reset_active_valets);
  FillScriptOperation("_BTL_SetShortcut", lua::set_shortcut);
}

// A mixed group: the lambdas forward to sorvane::data with the script's arguments in the order
// given, and the other names go straight to lua functions.
void FillValetOperations() {
  FillScriptOperation("_BTL_IsValetAlive", lua::is_valet_alive);
  FillScriptOperation("BTL_IsValetExist", [](std::int32_t id) { return sorvane::data::is_valet_exist(id); });
  FillScriptOperation("BTL_IsValetActive", [](std::int32_t id) { return sorvane::data::is_valet_active(id); });
  FillScriptOperation("BTL_GetValetLevel", lua::get_valet_level);
  FillScriptOperation("BTL_GetValetMinLevel", lua::get_valet_min_level);
  FillScriptOperation("BTL_GetValetMaxLevel", lua::get_valet_max_level);
  FillScriptOperation("BTL_GetValetExp", lua::get_valet_exp);
  FillScriptOperation("BTL_GetRemainExp", [](std::int32_t id) { return sorvane::data::valet_remaining_exp(id); });
  FillScriptOperation("BTL_GetTenderExp", lua::get_tender_exp);
  FillScriptOperation("BTL_GetValetCount", lua::get_valet_count);
  FillScriptOperation("BTL_SetValetActive", lua::set_valet_active_command);
  FillScriptOperation("BTL_SetValetLevel", lua::set_valet_level_command);
  FillScriptOperation("BTL_SetValetExp", lua::set_valet_exp_command);
  FillScriptOperation("BTL_AddValetExp", lua::add_valet_exp_command);
  FillScriptOperation("BTL_BuildUpValet", lua::build_up_valet_command);
  FillScriptOperation("BTL_AddValet", lua::add_valet_command);
  FillScriptOperation("BTL_EraseValet", [](std::int32_t id) { return sorvane::data::erase_valet(id); });
  FillScriptOperation("BTL_PartyInValet", lua::party_in_valet_command);
  FillScriptOperation("BTL_PartyOutValet", [](std::int32_t id) { return sorvane::data::party_out_valet(id); });
  FillScriptOperation("BTL_SwapValet", [](std::int32_t a, std::int32_t b) { return sorvane::data::swap_valet(a, b); });
  // The cast gives the script a signed 32-bit integer, whatever type party_size() returns.
  FillScriptOperation("BTL_GetPartyCount", [] { return static_cast<std::int32_t>(sorvane::data::party_size()); });
  FillScriptOperation("BTL_HasPartyFreeSpace", lua::party_has_free_space);
}

// Youkon is reached in two ways, as an amount without an id and per valet with an index. Youriki
// is set and read by valet id alone and has a rank beside its value.
void FillYoukonOperations() {
  namespace data = sorvane::data;
  FillScriptOperation("BTL_GetYoukon", lua::get_youkon);
  FillScriptOperation("BTL_GetYoukonLimit", lua::get_youkon_limit);
  FillScriptOperation("BTL_SetYoukon", [](std::int32_t amount) { return data::set_youkon(amount); });
  FillScriptOperation("BTL_AddYoukon", lua::add_youkon);
  FillScriptOperation("_BTL_GetValetYoukon",
                      [](std::int32_t id, std::int32_t index) { return data::valet_youkon(id, index); });
  FillScriptOperation("_BTL_GetValetYoukonLimit",
                      [](std::int32_t id, std::int32_t index) { return data::get_valet_youkon_limit(id, index); });
  FillScriptOperation("BTL_SetValetYoukon", lua::set_valet_youkon_command);
  FillScriptOperation("BTL_AddValetYoukon", lua::add_valet_youkon);
  FillScriptOperation("BTL_ComputeSetYoukonCost", lua::compute_set_youkon_cost);
  FillScriptOperation("BTL_ComputeAddYoukonCost", lua::compute_add_youkon_cost);
  // The limit is asked without an id, so a script cannot request it for one particular valet.
  FillScriptOperation("BTL_GetValetYourikiLimit", [] { return data::youriki_limit(); });
  FillScriptOperation("BTL_GetValetYouriki", [](std::int32_t id) { return data::valet_youriki(id); });
  FillScriptOperation("BTL_SetValetYouriki",
                      [](std::int32_t id, std::int32_t value) { return data::set_valet_youriki(id, value); });
  FillScriptOperation("BTL_AddValetYouriki",
                      [](std::int32_t id, std::int32_t delta) { return data::add_valet_youriki(id, delta); });
  FillScriptOperation("BTL_CheckYouriki", [] { return data::check_youriki(); });
  FillScriptOperation("BTL_GetValetYourikiRank", [](std::int32_t id) { return data::valet_youriki_rank(id); });
  // This call and the skill lookup below take a race, not a valet id. Both are plain 32-bit
  // integers, so an id passed by mistake is not caught by its type.
  FillScriptOperation("BTL_GetValetYourikiRankLimit", [](std::int32_t race) { return data::youriki_rank_limit(race); });
  FillScriptOperation("BTL_GetValetYourikiRankSkill", [](std::int32_t race, std::int32_t rank) {
    return data::get_valet_youriki_rank_skill(race, rank);
  });
  FillScriptOperation("BTL_SetValetYourikiRank",
                      [](std::int32_t id, std::int32_t rank) { return data::set_valet_youriki_rank(id, rank); });
  FillScriptOperation("BTL_AddValetYourikiRank",
                      [](std::int32_t id, std::int32_t delta) { return data::add_valet_youriki_rank(id, delta); });
}

// Most of these commands name no item: they work on the current selection, which is either an
// element of a list or a detached item that belongs to none. A script therefore selects first, for
// example with DAT_SelectItem, and then reads or changes what is selected.
void FillSelectionOperations() {
  FillScriptOperation("DAT_HasSelectItem", lua::has_select_item);
  FillScriptOperation("DAT_UnselectItem", lua::unselect_item);
  FillScriptOperation("DAT_GetSelectItemID", lua::get_select_item_id);
  FillScriptOperation("DAT_GetSelectItemGroup", lua::get_select_item_group);
  FillScriptOperation("DAT_GetSelectItemIndex", lua::get_select_item_index);
  FillScriptOperation("_DAT_GetSelectItemShortName", lua::get_select_item_short_name);
  FillScriptOperation("_DAT_GetSelectItemLongName", lua::get_select_item_long_name);
  FillScriptOperation("_DAT_GetSelectItemStaticFlags", lua::get_select_item_static_flags);
  FillScriptOperation("DAT_GetSelectItemFlags", lua::get_select_item_flags);
  FillScriptOperation("DAT_GetSelectItemType", lua::get_select_item_type);
  FillScriptOperation("_DAT_GetSelectItemStackInit", lua::get_select_item_stack_init);
  FillScriptOperation("_DAT_GetSelectItemStackLimit", lua::get_select_item_stack_limit);
  FillScriptOperation("DAT_GetSelectItemStack", lua::get_select_item_stack);
  FillScriptOperation("DAT_GetSelectItemRot", lua::get_select_item_rot);
  FillScriptOperation("DAT_GetSelectItemLevel", lua::get_select_item_level);
  FillScriptOperation("DAT_GetSelectItemOwner", lua::get_select_item_owner);
  FillScriptOperation("_DAT_GetSelectItemAppendsLimit", lua::get_select_item_appends_limit);
  FillScriptOperation("DAT_GetSelectItemAppends", lua::get_select_item_appends);
  FillScriptOperation("DAT_SetSelectItemStack", lua::set_select_item_stack);
  FillScriptOperation("DAT_SetSelectItemRot", lua::set_select_item_rot);
  FillScriptOperation("DAT_SetSelectItemLevel", lua::set_select_item_level);
  FillScriptOperation("DAT_SetSelectItemFlags", lua::set_select_item_flags);
  FillScriptOperation("DAT_SetSelectEquopmentAutoLF", lua::roll_selected_equipment);
  // Works on the belongings, not on the selected item: it collects the ids of the dungeon-only
  // kinds first and then erases by id, since erasing while walking the list would disturb the
  // walk. The selection is cleared only if such an item was found.
  FillScriptOperation("DAT_EraseItemDungeon", lua::erase_item_dungeon);
  // While is_sacrifice() holds, this does nothing and the selection stays; otherwise the selection
  // is cleared after the loss.
  FillScriptOperation("DAT_LostItem", lua::lost_item);
  FillScriptOperation("_DAT_MakeItem", lua::make_item);
}

// One set of helpers serves belongings, storage and delivery, and the script name decides which
// list is passed in. The lambdas fetch the list when the script calls, so no reference to it is
// kept from start-up.
void FillItemListOperations() {
  using sorvane::data::belongings;
  using sorvane::data::delivery;
  using sorvane::data::storage;
  // Limits and counts are read through peek(), which leaves get_mutable() to the commands that
  // change a list.
  FillScriptOperation("DAT_GetItemLimit", [] { return belongings().peek().limit; });
  FillScriptOperation("DAT_GetStorageLimit", [] { return storage().peek().limit; });
  FillScriptOperation("DAT_SetItemLimit", lua::set_item_limit);
  FillScriptOperation("DAT_SetStorageLimit", lua::set_storage_limit);
  // Counts elements, not units: a stack of 5 adds 1.
  FillScriptOperation("DAT_GetItemCount", [] { return belongings().peek().items.size(); });
  FillScriptOperation("DAT_GetStorageCount", [] { return storage().peek().items.size(); });
  FillScriptOperation("DAT_GetDeliveryCount", [] { return delivery().peek().items.size(); });
  // Positions start at 1, and negative ones count from the end: in a list of 5, position 1 is
  // index 0 and -1 is index 5 - 1 = 4. Position 0, or one outside the list such as 6 or -6, clears
  // the selection and gives false.
  FillScriptOperation("DAT_SelectItem", [](std::int32_t p) { return lua::select_in_list(belongings(), p); });
  FillScriptOperation("DAT_SelectStorage", [](std::int32_t p) { return lua::select_in_list(storage(), p); });
  FillScriptOperation("DAT_SelectDelivery", [](std::int32_t p) { return lua::select_in_list(delivery(), p); });
  FillScriptOperation("DAT_HasItem", lua::has_item);
  FillScriptOperation("DAT_HasStorage", lua::has_storage);
  FillScriptOperation("DAT_HasDelivery", lua::has_delivery);
  // Looks for the first element of the same kind as the selected item and moves the selection to
  // it. Without a match the selection is cleared, so the item searched with is no longer selected.
  FillScriptOperation("DAT_FindItem", [] { return lua::find_selected_in(belongings()); });
  FillScriptOperation("DAT_FindStorage", [] { return lua::find_selected_in(storage()); });
  FillScriptOperation("DAT_FindDelivery", [] { return lua::find_selected_in(delivery()); });
  // Gives a code, not a yes or no: 2 with nothing selected, 3 for a detached item, otherwise the
  // code of remove_result.
  FillScriptOperation("DAT_CanEraseItem", lua::can_erase_item);
  FillScriptOperation("DAT_EraseItem", lua::erase_item);
  // Takes an id and a count, and clears the selection in every case. Unworn elements are used up
  // before worn ones. True means that a whole element left the list: taking 2 from a stack of 5
  // leaves 3 and gives false.
  FillScriptOperation("DAT_EraseItem2", lua::erase_items_by_id);
  FillScriptOperation("DAT_CanEquip", lua::can_equip);
  // True says only that equip was called, as its outcome is not passed on; DAT_CanEquip gives the
  // code of the rules.
  FillScriptOperation("DAT_Equip", lua::equip_selected);
  FillScriptOperation("DAT_CanUnequip", lua::can_unequip);
  // Also true for a selected element that nobody wears, which is left as it is.
  FillScriptOperation("DAT_Unequip", lua::unequip_selected);
  // The code is 2 with nothing selected and list_code::same_list when the selected element is
  // already in the target list.
  FillScriptOperation("DAT_CanAddItem", [] { return lua::can_add_selected(belongings()); });
  // A detached item is added and an element of another list is moved, and the selection then
  // follows it into the target. An element already in the target gives false.
  FillScriptOperation("DAT_AddItem", [] { return lua::add_selected(belongings()); });
  FillScriptOperation("DAT_CanAddStorage", [] { return lua::can_add_selected(storage()); });
  FillScriptOperation("DAT_AddStorage", [] { return lua::add_selected(storage()); });
  // Plays the whole move through on copies of both lists and gives the code of the first refusal,
  // or 0 when there is none. The real lists and the wearers stay as they are.
  FillScriptOperation("DAT_CanAllStorage", lua::can_all_storage);
  // With keep, worn uncursed pieces are set aside, returned and worn again. The result tells
  // whether the belongings were empty before those pieces came back, so true does not mean that
  // the list is empty now.
  FillScriptOperation("DAT_AllStorage", lua::all_storage);
  FillScriptOperation("DAT_CanAddDelivery", [] { return lua::can_add_selected(delivery()); });
  FillScriptOperation("DAT_AddDelivery", [] { return lua::add_selected(delivery()); });
  FillScriptOperation("BTL_IsSacrifice", [] { return sorvane::data::is_sacrifice(); });
}

// Code, value and flags each have their own getter and setter. The flags are taken as unsigned, so
// the top bit is not read as a sign.
void FillLatestResultOperations() {
  namespace data = sorvane::data;
  FillScriptOperation("BTL_GetLatestResult", [] { return data::latest_result_code(); });
  FillScriptOperation("BTL_GetLatestValue", [] { return data::latest_result_value(); });
  FillScriptOperation("BTL_GetLatestFlags", [] { return data::latest_result_flags(); });
  FillScriptOperation("BTL_SetLatestResult", [](std::int32_t code) {
    data::set_latest_result(code);
    // A constant: the script gets true whatever code it passed, so the answer is no check of the
    // code.
    return true;
  });
  FillScriptOperation("BTL_SetLatestValue", [](std::int32_t value) {
    data::set_latest_value(value);
    return true;
  });
  FillScriptOperation("BTL_SetLatestFlags", [](std::uint32_t flags) {
    data::set_latest_flags(flags);
    return true;
  });
}

}  // namespace

// The groups fill different names, so their order among themselves does not matter.
void FillDataCommandOperations() {
  FillVariableOperations();
  FillResetAndPlayerOperations();
  FillValetOperations();
  FillYoukonOperations();
  FillSelectionOperations();
  FillItemListOperations();
  FillLatestResultOperations();
  // A local static is initialised once, so a second call fills the slots again but does not
  // install the reset twice. The comma expression runs the installation and yields true for the
  // static to hold.
  static const bool hooked = (lua::install_selection_reset(), true);
  (void)hooked;
}
