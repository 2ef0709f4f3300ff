/*
 * Places the party, units and floor objects at cells given by scripts, reads the player's cell and
 * facing back, and finds the text for an input action. Cells are shifted by the floor's margin on
 * the way in and out, so scripts never see grid cells. Placement first finds a free cell and then
 * creates the unit or object there. set_player may also rewrite the active player variable, when
 * it names a player that no longer exists.
 */
#include "battle/commands/unit_commands.h"

#include "battle/commands/battle_process.h"
#include "battle/interface/key_texts.h"
#include "battle/system/actor_entry.h"
#include "battle/system/cell_choice.h"
#include "battle/system/floor_entry.h"
#include "battle/system/party_queries.h"
#include "battle/system/system.h"
#include "battle/system/unit_spawn.h"
#include "battle/text/bt_text.h"
#include "battle/unit/player_unit.h"
#include "data/record_tables.h"
#include "data/state/containers.h"
#include "data/state/game_variables.h"

namespace sorvane::battle {

namespace {

// Byte offset in the unit record of a 32-bit field that add_any_unit reads for kinds 3 to 5.
constexpr std::size_t sub_kind_offset = 20;
// The floor margin the scripts leave out.
constexpr std::int32_t margin = 2;

// The current player id, falling back to the first existing player; 0 when there is none.
std::int32_t current_player_id() {
  const std::int32_t current = data::get_variable(data::var::active_player);
  const data::id_set_t& players = data::players().get();
  // A stale id is not just skipped: the variable is rewritten below, so later readers get the same
  // player as this call.
  if (players.count(current) != 0) return current;
  if (players.empty()) {
    if (current != 0) data::set_int_var(data::var::active_player, 0);  // drops the passive index too
    return 0;
  }
  const std::int32_t first = *players.begin();
  data::set_int_var(data::var::active_player, first);
  return first;
}

}  // namespace

// Script cell 0 is grid cell 2, and back. The unset value must skip the arithmetic: adding 2 would
// make it an ordinary number, and subtracting 2 would overflow.
std::int32_t from_script_cell(std::int32_t v) { return v == unset_script_cell ? v : v + margin; }
std::int32_t to_script_cell(std::int32_t v) { return v == unset_script_cell ? v : v - margin; }

bool set_player(std::int32_t x, std::int32_t z, std::int32_t dir) {
  // Runs before the battle test, so the active player variable can be corrected even when the call
  // then fails.
  const std::int32_t id = current_player_id();
  if (id == 0) return false;
  system_t* battle = running_battle();
  if (battle == nullptr) return false;
  const party_placed_t placed =
      place_party(*battle, id, {from_script_cell(x), from_script_cell(z)}, static_cast<int>(dir));
  if (!placed.made || !player(*battle)) return false;
  // Needs the nodes that place_party returned, so it comes after the check that the player was
  // really made.
  reset_party_conditions(*battle, placed.player_node, placed.valet_nodes);
  return true;
}

std::int32_t player_x() {
  system_t* battle = running_battle();
  const auto unit = battle ? player(*battle) : nullptr;
  // Reports the low corner of the player's area, not the centre that opposite_dir measures from.
  return unit ? to_script_cell(unit->area().x0) : unset_script_cell;
}

std::int32_t player_z() {
  system_t* battle = running_battle();
  const auto unit = battle ? player(*battle) : nullptr;
  return unit ? to_script_cell(unit->area().y0) : unset_script_cell;
}

std::int32_t player_dir() {
  system_t* battle = running_battle();
  const auto unit = battle ? player(*battle) : nullptr;
  return unit ? unit->dir : -1;
}

bool add_any_unit(std::int32_t id, std::int32_t x, std::int32_t z, std::int32_t dir, std::int32_t value5,
                  std::int32_t value6) {
  system_t* battle = running_battle();
  if (battle == nullptr) return false;
  const data::unit_record_t record = data::find_unit_record(id);
  if (!record) return false;
  const std::int32_t kind = record.kind();
  int radius = 0;
  bool exclude_room = false;
  if (kind >= 3 && kind <= 5) {
    radius = 6;
    const std::int32_t sub_kind = record.at<std::int32_t>(sub_kind_offset);
    if (sub_kind >= 2 && sub_kind <= 4) {
      const bool layout_one = battle->floor && floor_kind_of(battle->floor->kind) == 1;
      // Sub kinds 2 to 4 keep out of rooms, and they search around the cell just on a floor of
      // layout kind 1; elsewhere the exact cell must do.
      radius = layout_one ? 6 : 0;
      exclude_room = true;
    }
  }
  // The cell and facing carry from one try to the next: a facing the first try drew stays.
  horizontal_t<int> cell{from_script_cell(x), from_script_cell(z)};
  int facing = static_cast<int>(dir);
  bool placed = false;
  // The radius shrinks from its widest value to 0, so radius 6 allows up to seven tries and radius
  // 0 a single one.
  for (int r = radius; r >= 0 && !placed; --r)
    placed = place_new_unit(*battle, record, cell, facing, r, exclude_room, 0.0);
  if (!placed || kind == 0 || kind == 2) return false;
  if (kind == 1) {
    unit_request_t request;
    // For a unit, value5 is the level and value6 holds two bits: 3 sets both rescue and special.
    // Floor objects get both values unchanged through put_lower.
    request.level = value5;
    request.rescue = (value6 & 1) != 0;
    request.special = (value6 & 2) != 0;
    return spawn_unit(*battle, record, cell, facing, request).object != nullptr;
  }
  return put_lower(*battle, record, cell, value5, value6, watch_t{}, false) != nullptr;
}

std::optional<std::string> input_key_text(std::int32_t action, std::int32_t device, bool flag, bool extra) {
  Interface::text_t text;
  if (action < 1000) {
    const int table = device == 2 ? 1 : (device == 3 ? 2 : 255);
    text = Interface::key_config()->key_text(table, action);
  } else {
    // Guide texts: an index the guide has no text for gives none.
    const int index = action < 2000 ? action - 654 : action - 1654;
    if (bt_text(0, index).empty()) return std::string();
    const int mode = action < 2000 ? (flag ? 0 : 2) : 2;
    text = Interface::layout_lines(device, mode, action < 2000 ? extra : false, index);
  }
  // Always a string: an action without a text gives an empty one.
  if (text.empty()) return std::string();
  return text.str();
}

}  // namespace sorvane::battle
