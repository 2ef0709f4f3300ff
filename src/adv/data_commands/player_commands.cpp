/*
 * Carries out script queries and edits on the player records, the shortcut table and the active
 * valets, directly on the shared state. Reads go through the containers' get and edits through
 * get_mutable. The edits that can refuse an argument test it first, so a refused call changes
 * nothing.
 */
#include "adv/data_commands/player_commands.h"

#include <algorithm>

#include "data/levels.h"
#include "data/record_tables.h"
#include "data/state/containers.h"
#include "data/state/dungeon.h"
#include "data/state/game_variables.h"
#include "data/state/player_records.h"

namespace sorvane::data::lua {

namespace {

// Unit kind 0: the player.
constexpr int player_kind = 0;
constexpr std::size_t shortcut_slots = std::tuple_size_v<shortcut_table_t>;

}  // namespace

bool is_exist_player(std::int32_t id) { return players().get().count(id) != 0; }

bool enter_player(std::int32_t id) {
  if (id == 0) return false;
  players().get_mutable().insert(id);
  return true;
}

bool leave_player(std::int32_t id) {
  if (id == 0) return false;
  players().get_mutable().erase(id);
  return true;
}

std::int32_t get_active_player() { return get_variable(var::active_player); }

bool is_player_alive() {
  if (!has_status()) return false;
  // HP is fractional, so 0.5 left counts as dead while 1.0 counts as alive.
  return std::max(status().get().hp, 0.0) >= 1.0;
}

std::int32_t get_player_level() { return player_record().level; }
std::int32_t get_player_best_level() { return player_record().best_level; }
std::int32_t get_player_exp() { return player_record().exp; }

int set_player_level(std::int32_t level) {
  return player_record_mutable().set_level(level, level_limit(player_kind), 0).kind;
}

int set_player_exp(std::int32_t exp) { return player_record_mutable().set_exp(exp, level_limit(player_kind)).kind; }

bool set_shortcut(std::int32_t slot, std::int32_t id) {
  if (slot < 0 || static_cast<std::size_t>(slot) >= shortcut_slots) return false;
  // Unsigned, so that the shift gives a class byte of 0 to 255 even for an id that is negative as
  // a signed word.
  const auto uid = static_cast<std::uint32_t>(id);
  const std::uint32_t top = uid >> 24;
  bool accepted;
  if (uid == 0) {
    accepted = true;
  } else if (top >= 2 && top <= 8) {
    accepted = static_cast<bool>(find_unit_record(id));  // stored as the item key {id, 0}
  } else {
    // Below 0x1000000 the top byte is 0. Top byte 1 therefore fails, as does 9, while 0x10 and
    // 0x12 pass without a record lookup.
    accepted = uid < 0x1000000u || top == 0x10 || top == 0x12;
  }
  if (!accepted) return false;
  shortcuts_item().get_mutable()[static_cast<std::size_t>(slot)] = uid;
  return true;
}

void reset_active_valets() {
  active_valets().get_mutable().clear();
  // has_dung2 is asked first, so the reset does not request a dung2 record that does not exist.
  if (has_dung2() && dung2().valet_slot.id == dung2_t::valet_slot_t::blocked) dung2().valet_slot.clear();
}

}  // namespace sorvane::data::lua
