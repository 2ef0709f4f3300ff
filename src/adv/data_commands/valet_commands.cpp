/*
 * Checks the arguments of the valet and youkon commands and hands the work to the valet store, the
 * unit records and the game variables. The readers look up a valet or a record and turn a missing
 * one into 0, while the level and exp setters pass their arguments straight on and return only the
 * kind of the change. Youkon appears in two places: one game variable holds the player's amount,
 * and a valet has values of its own, whose index is checked before a write or a cost.
 */
#include "adv/data_commands/valet_commands.h"

#include <algorithm>
#include <climits>

#include "data/bt_config.h"
#include "data/record_tables.h"
#include "data/state/battle_side.h"
#include "data/state/containers.h"
#include "data/state/game_variables.h"
#include "data/state/player_records.h"
#include "data/valets/valets.h"
#include "data/valets/youkon.h"

namespace sorvane::data::lua {

namespace {

// Unit kind 1: valet races.
constexpr std::int32_t valet_kind = 1;

// The youkon values a setter or a cost may name: 4 (the sum) is only read.
bool settable_index(std::int32_t index) { return index >= 0 && index <= 3; }

// The operands are 64-bit, so two 32-bit values add without wrapping before the clamp: 2147483647
// + 1 makes 2147483648 and comes back as 2147483647.
int saturated_sum(std::int64_t a, std::int64_t b) {
  return static_cast<int>(std::clamp<std::int64_t>(a + b, INT_MIN, INT_MAX));
}

}  // namespace

// Alive starts at one whole point of HP: a valet with 0.5 left answers false.
bool is_valet_alive(std::int32_t id) { return id != 0 && valet_hp(id) >= 1.0; }

std::int32_t get_valet_level(std::int32_t id) {
  const valet_entry_t* valet = id == 0 ? nullptr : find_valet(id);
  return valet == nullptr ? 0 : valet->level.level;
}

std::int32_t get_valet_min_level(std::int32_t race) {
  const unit_record_t record = race == 0 ? unit_record_t{} : find_unit_record(race);
  // An id that finds a unit of another kind answers 0 too, so min_level is read from valet races
  // only.
  if (!record || record.kind() != valet_kind) return 0;
  return record.at<std::int8_t>(field_offset(unit_record_t::fields, "min_level"));
}

std::int32_t get_valet_max_level(std::int32_t id) {
  return valet_max_level(id == 0 ? unit_record_t{} : find_unit_record(id));
}

std::int32_t get_valet_exp(std::int32_t id) {
  const valet_entry_t* valet = id == 0 ? nullptr : find_valet(id);
  return valet == nullptr ? 0 : valet->level.exp;
}

std::int32_t get_tender_exp(std::int32_t id) {
  const valet_entry_t* valet = id == 0 ? nullptr : find_valet(id);
  // Depends on the valet's level alone; exp already gathered is not subtracted.
  return valet == nullptr ? 0 : level_span_exp(valet->level.level);
}

std::int32_t get_valet_count() { return static_cast<std::int32_t>(valets().size()); }

bool set_valet_active_command(std::int32_t id, bool active) {
  if (battle_running()) return false;
  if (id == 0 || !is_valet_exist(id)) {
    // This runs whatever active says: even a request to activate an id the map does not hold takes
    // that id out of the active set.
    if (id != 0) set_valet_active(id, false);
    return false;
  }
  set_valet_active(id, active);
  return true;
}

int set_valet_level_command(std::int32_t id, std::int32_t level) { return set_valet_level(id, level).kind; }
int set_valet_exp_command(std::int32_t id, std::int32_t exp) { return set_valet_exp(id, exp).kind; }
int add_valet_exp_command(std::int32_t id, std::int32_t amount) { return add_valet_exp(id, amount).kind; }
int build_up_valet_command(std::int32_t id, std::int32_t step) { return build_up_valet(id, step).change.kind; }

std::int32_t add_valet_command(std::int32_t id) { return add_valet(id).first != nullptr ? id : 0; }

// SIZE_MAX is the one value that means failure, so a valet at position 0 still answers true.
bool party_in_valet_command(std::int32_t id) { return party_in_valet(id).first != SIZE_MAX; }

bool party_has_free_space() { return party_is_short(); }

std::int32_t get_youkon() { return get_variable(var::youkon); }

// A negative setting gives a limit of 0.
std::int32_t get_youkon_limit() { return std::max(battle::bt_config_int(162, 999), 0); }

int add_youkon(std::int32_t delta) {
  if (delta == 0) return 0;
  // With 100 held and a delta of -30 this sets 70; the caller gets set_youkon's own answer.
  return set_youkon(saturated_sum(get_youkon(), delta));
}

int set_valet_youkon_command(std::int32_t id, std::int32_t index, std::int32_t value) {
  return settable_index(index) ? set_valet_youkon(id, index, value) : 0;
}

int add_valet_youkon(std::int32_t id, std::int32_t index, std::int32_t delta) {
  if (id == 0 || delta == 0 || !settable_index(index)) return 0;
  return youkon_raise_cost(id, index, delta);
}

int compute_set_youkon_cost(std::int32_t id, std::int32_t index, std::int32_t value) {
  return id != 0 && settable_index(index) ? youkon_cost(id, index, value) : 0;
}

int compute_add_youkon_cost(std::int32_t id, std::int32_t index, std::int32_t delta) {
  if (id == 0 || delta == 0 || !settable_index(index)) return 0;
  // An addition is priced as setting the resulting value: 5 held and a delta of 3 cost what
  // setting 8 costs.
  return youkon_cost(id, index, saturated_sum(valet_youkon(id, index), delta));
}

}  // namespace sorvane::data::lua
