/*
 * Binds the script names for setting up a battle to functions that fill the floor and set switches
 * on the battle. The handlers look up the running battle when they are called, not when they are
 * registered, so registration can come before a battle exists. Cells from scripts go through
 * from_script_cell before they meet the grid, and most of the work is passed on to the battle
 * system's own set-up functions.
 */
#include "battle/commands/setup_commands.h"

#include "adv/data_commands/item_selection.h"
#include "battle/commands/battle_process.h"
#include "battle/commands/unit_commands.h"
#include "battle/system/actor_entry.h"
#include "battle/system/cell_choice.h"
#include "battle/system/floor_entry.h"
#include "battle/system/initial_setup.h"
#include "battle/system/party_queries.h"
#include "battle/system/system.h"
#include "battle/system/unit_spawn.h"
#include "battle/unit/player_unit.h"
#include "battle/unit/unit.h"
#include "data/record_tables.h"
#include "script/bindings/script_operations.h"
#include "stratum/grid.h"

namespace sorvane::battle {

namespace {

using script::FillScriptOperation;
using I = std::int32_t;

// Runs the operation on the running battle; false without one.
template <typename Operation>
bool with_battle(Operation operation) {
  system_t* battle = running_battle();
  // The null test comes first, so the operation can take its battle by reference and needs no test
  // of its own.
  return battle != nullptr && operation(*battle);
}

// Sets a switch of the running battle; false without one.
template <typename Value>
bool set_switch(Value system_t::*member, Value value) {
  // The result says that a battle was there to take the value, not that the value changed.
  return with_battle([&](system_t& battle) {
    battle.*member = value;
    return true;
  });
}

}  // namespace

bool add_select_item(std::int32_t x, std::int32_t z) {
  system_t* battle = running_battle();
  if (battle == nullptr) return false;
  const data::item_t* item = data::lua::selected_item();
  if (item == nullptr) return false;
  const data::unit_record_t record = data::find_unit_record(item->id());
  if (!record) return false;
  // place_new_unit may move the cell and draw another facing, so both are variables it can write,
  // and put_item must get the cell as it stands after the call.
  horizontal_t<int> cell{from_script_cell(x), from_script_cell(z)};
  int facing = 4;
  // The 1 is the search radius, which lets the item land beside a taken cell. Nothing is put down
  // when the search fails.
  if (!place_new_unit(*battle, record, cell, facing, 1, false, 0.0)) return false;
  return put_item(*battle, record, cell, *item, watch_t{}, true).object != nullptr;
}

std::int32_t opposite_dir(std::int32_t x, std::int32_t z, std::int32_t record_id) {
  system_t* battle = running_battle();
  const auto unit = battle ? player(*battle) : nullptr;
  // Covers both a missing battle and a battle without a player, since unit is null in either case.
  if (!unit) return 4;
  // An unset coordinate stays unset (and then gives no direction).
  horizontal_t<float> object = stratum::to_float_pos({from_script_cell(x), from_script_cell(z)});
  if (const data::unit_record_t record = data::find_unit_record(record_id)) {
    // The centre of the object's area; an unset coordinate stays unset.
    const float half = static_cast<float>(unit::size_of(record) - 1) * 0.5f;
    if (x != unset_script_cell) object.x += half;
    if (z != unset_script_cell) object.y += half;
  }
  const horizontal_t<float> centre = unit->cell_of();
  // The vector runs from the object to the player, so the object ends up facing the player. An
  // object centre at (5, 7) and a player at (7, 7) give (2, 0); swapping the operands would turn
  // it away.
  return stratum::dir_from_vector({centre.x - object.x, centre.y - object.y});
}

void preload_unit(std::int32_t record_id) {
  system_t* battle = running_battle();
  if (battle == nullptr) return;
  const data::unit_record_t record = data::find_unit_record(record_id);
  // An id without a unit record is passed over silently, and what gets preloaded is the appearance
  // the record maps to.
  if (record) battle->ui().preload_record(appearance_of(record));
}

void fill_setup_operations() {
  FillScriptOperation("_BTL_AddSelectItem", [](I x, I z) { return add_select_item(x, z); });
  FillScriptOperation("_BTL_AddInitialEnemy", [](I kind, I count) {
    return with_battle([&](system_t& battle) { return add_initial_enemy(battle, kind, count); });
  });
  // The script's argument is accepted but not used: the call adds one enemy of kind 0 whatever is
  // passed.
  FillScriptOperation("_BTL_AddInitialRescueEnemy", [](double) {
    return with_battle([](system_t& battle) { return add_initial_enemy(battle, 0, 1); });
  });
  // The drop switches of the small fry, and the reservations of periodic small fry and mutants.
  FillScriptOperation("_BTL_ZakoKotodamaCanceller", [] { return set_switch(&system_t::kotodama_drops, false); });
  // Like its neighbours it can just turn the drops off; no operation registered here sets them to
  // true again.
  FillScriptOperation("_BTL_ZakoYoukonCanceller", [] { return set_switch(&system_t::youkon_drops, false); });
  FillScriptOperation("_BTL_ZakoYourikiCanceller", [] { return set_switch(&system_t::race_drops, false); });
  FillScriptOperation("BTL_ReserveZako", [] { return set_switch(&system_t::periodic, true); });
  // general_c takes the number 1 here, where the other switches take a bool; set_switch needs
  // member and value to have the same type.
  FillScriptOperation("BTL_ReserveMutant", [] { return set_switch(&system_t::general_c, 1); });
  FillScriptOperation("BTL_AddInitialStop", [] { return with_battle(add_initial_stop); });
  // The script's flag goes through as the last argument, while the middle one is fixed to false.
  FillScriptOperation("BTL_AddInitialTrap_", [](bool flag) {
    return with_battle([flag](system_t& battle) { return add_initial_trap(battle, false, flag); });
  });
  FillScriptOperation("BTL_AddInitialItem",
                      [] { return with_battle([](system_t& battle) { return add_initial_items(battle, false); }); });
  FillScriptOperation("BTL_PreLoad", [](I id) { preload_unit(id); });
  FillScriptOperation("BTL_GetRoomSizeX", [] {
    const system_t* battle = running_battle();
    // The floor is tested apart from the battle, because a battle can be running without one; the
    // size is then 0.
    return battle && battle->floor ? battle->floor->value_a : 0;
  });
  FillScriptOperation("BTL_GetRoomSizeZ", [] {
    const system_t* battle = running_battle();
    return battle && battle->floor ? battle->floor->value_b : 0;
  });
  FillScriptOperation("_Btl_GetOppositeDir", [](I x, I z, I id) { return opposite_dir(x, z, id); });
  FillScriptOperation("BTL_IsStayEnemy", [] {
    const system_t* battle = running_battle();
    return battle != nullptr && is_stay_enemy(*battle);
  });
}

}  // namespace sorvane::battle
