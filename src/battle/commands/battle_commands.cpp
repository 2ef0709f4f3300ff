/*
 * Binds the battle operations that scripts call by name to C++ functions, in groups for floors,
 * process, units, setup and running. Many entries forward straight to a function, while others
 * look up the running battle first and answer false, 0 or nothing when there is none. Lambdas also
 * adapt script arguments, dropping unused ones, replacing a facing that is out of range or
 * converting cells. The functions after the registration groups hold the longer operations, and
 * the last one fills all groups in turn.
 */
#include "battle/commands/battle_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <string>

#include "app/shell/scene_processes.h"
#include "battle/commands/active_player.h"
#include "battle/commands/battle_process.h"
#include "battle/commands/camera_moves.h"
#include "battle/commands/floor_commands.h"
#include "battle/commands/setup_commands.h"
#include "battle/commands/unit_commands.h"
#include "battle/logic/unit_queries.h"
#include "battle/scene/main.h"
#include "battle/system/floor_entry.h"
#include "battle/system/party_queries.h"
#include "battle/system/reward_pile.h"
#include "battle/system/reward_popups.h"
#include "battle/system/rot_items.h"
#include "battle/system/system.h"
#include "core/log.h"
#include "core/scene/driver.h"
#include "data/state/containers.h"
#include "data/state/game_state.h"
#include "data/state/game_variables.h"
#include "data/state/player_records.h"
#include "script/bindings/script_operations.h"
#include "stratum/scenery.h"

namespace sorvane::battle {

namespace {

using script::FillScriptOperation;
using I = std::int32_t;

void fill_floor_operations() {
  FillScriptOperation("_BTL_InitFloor",
                      [](I floor, I maze, I argument, bool flag) { return init_floor(floor, maze, argument, flag); });
  FillScriptOperation("_BTL_GetStageID", [](I floor) { return stage_id(floor); });
  // The script passes four flags, but the fourth is accepted and dropped, so changing it has no
  // effect on the floor change.
  FillScriptOperation("_BTL_NextFloor", [](bool a, bool b, bool c, bool) { return next_floor(a, b, c); });
  FillScriptOperation("_BTL_GetFloorName", [](I floor) { return floor_name(floor); });
  FillScriptOperation("_BTL_GetFloorNameEx", [](I floor) { return floor_name_ex(floor); });
  FillScriptOperation("BTL_GetDropInfName", [] { return drop_info_name(); });
  FillScriptOperation("BTL_FindEntryFloorSerial", [](I floor) { return find_entry_floor_serial(floor); });
  FillScriptOperation("BTL_FindBossFloorSerial", [](I floor) { return find_boss_floor_serial(floor); });
  FillScriptOperation("_BTL_GetTerrain", [](I floor) { return floor_terrain(floor); });
  FillScriptOperation("_BTL_GetFloorNo", [](I floor) { return floor_no(floor); });
  FillScriptOperation("_BTL_GetFloorLevel", [](I floor) { return floor_level(floor); });
  FillScriptOperation("_BTL_IsAccelHungry", [](I floor) { return is_accel_hungry(floor); });
}

// Builds the running battle's grid from a named floor file of the rank; the name must stay inside
// the floor folder.
bool load_raw_stratum(I rank, const char* file, bool flag) {
  system_t* battle = running_battle();
  if (battle == nullptr) return false;
  // A null file pointer becomes an empty name, since building a string from null is undefined.
  const std::string name = file ? file : "";
  // An empty name skips the path check and goes on to build_random. A refused name is logged and
  // returns before anything is built.
  if (!name.empty() && !stratum::is_confined_floor_path(name)) {
    logstream() << "battle\\btSystem: error: refused floor file name " << name << endl_crlf;
    return false;
  }
  return build_random(*battle, 0, rank, name, 2, flag);
}

void fill_process_operations() {
  // Scripts choose only the first argument; the second is always true from here.
  FillScriptOperation("_BTL_Initialize", [](bool skip_entry) { return initialize(skip_entry, true); });
  FillScriptOperation("BTL_Initialized", [] { initialized(); });
  FillScriptOperation("BTL_HasRestore", [] { return !data::battle_restore_blob().empty(); });
  FillScriptOperation("BTL_RestoreData", [] { return restore_data(); });
  FillScriptOperation("_BTL_Release", [] { release(); });
  FillScriptOperation("_BTL_LoadStratum", [](bool flag) {
    system_t* battle = running_battle();
    // The null test must stay on the left, because the right side dereferences the battle.
    return battle != nullptr && load_stratum(*battle, flag);
  });
  FillScriptOperation("_BTL_LoadRawStratum", load_raw_stratum);
  FillScriptOperation("BTL_IsVisible", [] { return is_visible(); });
  FillScriptOperation("BTL_SetVisible", [](bool visible) { set_visible(visible); });
  FillScriptOperation("BTL_IsActive", [] { return is_active(); });
  FillScriptOperation("_BTL_SetActive", [](bool active, bool suspend) { set_active(active, suspend); });
}

void fill_unit_operations() {
  FillScriptOperation("_BTL_SetActivePlayer", [](I id) { return set_active_player(id); });
  FillScriptOperation("BTL_NextActivePlayer", [] { return next_active_player(); });
  FillScriptOperation("BTL_PrevActivePlayer", [] { return prev_active_player(); });
  FillScriptOperation("_BTL_SetPlayer", [](I x, I z, I dir) { return set_player(x, z, dir); });
  FillScriptOperation("BTL_GetPlayerX", [] { return player_x(); });
  FillScriptOperation("BTL_GetPlayerZ", [] { return player_z(); });
  FillScriptOperation("BTL_GetPlayerDir", [] { return player_dir(); });
  // The two trailing doubles belong to the script's signature and are ignored; only the six
  // integers reach add_any_unit.
  FillScriptOperation("_BTL_AddAnyUnit", [](I id, I x, I z, I dir, I value5, I value6, double, double) {
    return add_any_unit(id, x, z, dir, value5, value6);
  });
  FillScriptOperation("BTL_GetEnemyCount", [] {
    const system_t* battle = running_battle();
    return battle ? count_enemies(*battle) : 0;
  });
  FillScriptOperation("_BTL_AddRewardItem", [](I x, I z, I dir, float chance, I id) {
    system_t* battle = running_battle();
    if (battle == nullptr) return 0;
    // Facings run from 0 to 7; anything else, such as -1 or 8, becomes 4.
    const I facing = dir >= 0 && dir <= 7 ? dir : 4;
    // The message does not end the call: the NaN chance is still handed to add_reward_item.
    if (std::isnan(chance)) ErrorPrintf("_BTL_AddRewardItem: the chance is NaN; no rare item is drawn");
    return add_reward_item(*battle, facing, id, from_script_cell(x), from_script_cell(z), chance);
  });
  FillScriptOperation("_BTL_PopupKotodama", [](I id, I count, bool flag) {
    system_t* battle = running_battle();
    // Only a zero count is dropped here; a negative one still goes into kotodama_code.
    if (count == 0 || battle == nullptr) return;
    popup_kotodama(*battle, kotodama_code(id, count), flag);
  });
  FillScriptOperation("_BTL_PopupYoukon", [](I amount, bool flag) {
    system_t* battle = running_battle();
    // Unlike the kotodama popup, this one needs a positive amount, so zero and negative values
    // show nothing.
    if (amount > 0 && battle != nullptr) popup_youkon(*battle, amount, flag);
  });
  FillScriptOperation("BTL_IsBossAlive", is_boss_alive);
  FillScriptOperation("BTL_OnChangeMP", on_change_mp);
  FillScriptOperation("BTL_RotItems", [] {
    system_t* battle = running_battle();
    return battle != nullptr && rot_items(*battle);
  });
}

void fill_run_operations() {
  FillScriptOperation("_BTL_Run", run);
  FillScriptOperation("_BTL_LookPlayer", [](float seconds) {
    system_t* battle = running_battle();
    return battle != nullptr && look_at_player(*battle, seconds);
  });
  FillScriptOperation("_BTL_LookBoss", look_at_boss);
  FillScriptOperation("_BTL_GetInputKeyText", [](I action, I device, bool flag, bool extra) {
    return input_key_text(action, device, flag, extra);
  });
  FillScriptOperation("_BTL_ReserveWinEvent", [] {
    system_t* battle = running_battle();
    if (battle == nullptr) return false;
    battle->reserved_win = 2;
    return true;
  });
  FillScriptOperation("BTL_CollectRescue", [] {
    data::delivery().clear();
    return !data::delivery().peek().items.empty();
  });
}

}  // namespace

// A recorded result takes precedence over the live battle. Only while it is -1 are the running
// battle's units searched, and with no battle either the answer is false.
bool is_boss_alive() {
  const data::latest_result_t& latest = data::latest_result();
  if (latest.result != -1) return latest.boss_alive;
  const system_t* battle = running_battle();
  return battle != nullptr && find_living_0x200(*battle) != nullptr;
}

void on_change_mp(std::int32_t amount) {
  // The MP is the saved status's: without one there is nothing to raise (none is made). The
  // current MP, brought within 0 and its limit first, rises by the amount, stopping at the end of
  // the int range however much a script adds. Only a positive amount raises it; the running
  // battle's MP display is refreshed whatever the amount.
  if (amount > 0 && data::has_status()) {
    data::status_t& status = data::status();
    // The sum is made in 64 bits because a 32-bit one could overflow before the limit is applied:
    // 2147483600 plus 100 is 2147483700, which is stored as 2147483647.
    status.get_mutable().mp = static_cast<I>(std::min<std::int64_t>(std::int64_t{status.mp()} + amount, INT32_MAX));
  }
  system_t* battle = running_battle();
  // The display needs both a battle and a player in it; the raise above has already been stored in
  // the status and does not depend on either.
  if (battle != nullptr && player(*battle)) {
    const I limit = data::get_variable(data::var::max_mp);
    // Read again after the raise so the display gets the new value; without a status it shows 0.
    const I mp = data::has_status() ? data::status().mp() : 0;
    driver::push(battle->ui().secondary_driver(), battle->ui().change_mp(mp, limit));
  }
}

// False means there is no battle process or an exception was thrown. If activation succeeds but no
// battle is running, the opening is skipped and the result is still true.
bool run() {
  if (!battle_process_exists()) return false;
  try {
    // Activation comes before the battle is looked up, and both sit inside the try so that a
    // standard exception from either ends as a logged false instead of reaching the script.
    // Nothing here undoes the activation when the opening fails.
    process::activate_battle();
    if (system_t* battle = running_battle()) opening_sequence(*battle);
  } catch (const std::exception& e) {
    logstream() << "battle: the opening failed: " << e.what() << endl_crlf;
    return false;
  }
  return true;
}

bool look_at_boss(std::int32_t mode, float x, float y, float z, float yaw, float pitch, float a, float view,
                  float level, float t) {
  system_t* battle = running_battle();
  if (battle == nullptr) return false;
  // The angles come in degrees; NaN stays NaN.
  constexpr float radians = 0.017453292f;
  // The view is an angle too and is scaled with yaw and pitch, so 90 degrees becomes about 1.5708.
  // The position, a, level and t pass through unchanged; a sits between two converted arguments,
  // so keep the order when editing.
  return look_at_bosses(*battle, mode, x, y, z, yaw * radians, pitch * radians, a, view * radians, level, t);
}

// The single entry point for registration: a new group of operations has to be called from here,
// or scripts will not find its names.
void fill_battle_script_operations() {
  fill_floor_operations();
  fill_process_operations();
  fill_unit_operations();
  fill_setup_operations();
  fill_run_operations();
}

}  // namespace sorvane::battle
