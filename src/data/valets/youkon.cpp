/*
 * Keeps the player's youkon pool, the youkon put into each valet, and the youriki values and ranks
 * stored in two maps by id. The setters clamp the wanted value between 0 and a limit taken from
 * btConfig, the valet or its master record, write only when it differs, and return the change
 * made. A rank purchase runs through youriki_rank_info, which clamps and prices the target, and
 * raise_youriki_rank, which checks youriki and money, stores the rank and then takes the money.
 * Youriki is only a threshold there: buying a rank does not spend it.
 */
#include "data/valets/youkon.h"

#include <algorithm>
#include <climits>

#include "data/bt_config.h"
#include "data/items/passive_index.h"
#include "data/record_tables.h"
#include "data/state/containers.h"
#include "data/state/game_variables.h"
#include "data/valets/valets.h"

namespace sorvane::data {
namespace {

// Marks a skill entry granted by rank: when first holds this number, last is the rank needed
// instead of the end of a level range.
constexpr int rank_entry = 32767;

int clamp64(std::int64_t v, int low, int high) { return static_cast<int>(std::clamp<std::int64_t>(v, low, high)); }

int shared_capacity() { return battle::bt_config_int(163, 50); }

// The highest value an index may reach is its present value plus what is left of the shared
// capacity. With capacity 50 and 10, 20 and 5 in kinds 1 to 3, 15 is free, so kind 2 may go to 35.
// The result is negative when the kinds hold more than the capacity allows, so callers raise it to
// 0 before clamping.
int youkon_limit(const valet_entry_t& valet, int index) {
  const auto& y = valet.youkon;
  if (index == 4) return shared_capacity();
  if (index < 0 || index > 3) return 0;
  // Summed wide: a budget near the int range must not wrap into a negative limit.
  const std::int64_t used = std::int64_t{y[1]} + y[2] + y[3];
  return clamp64(std::int64_t{y[static_cast<std::size_t>(index)]} + shared_capacity() - used, INT_MIN, INT_MAX);
}

int rank_count() { return battle::bt_config_int(172, 0); }
int rank_required(int k) { return battle::bt_config_int(static_cast<unsigned>(171 + 2 * k), 0); }
int rank_cost(int k) { return battle::bt_config_int(static_cast<unsigned>(172 + 2 * k), 0); }

// The ranks the table can hold: rank k's requirement stands at 171 + 2k, so a rank count beyond the
// table's end names ranks that are not there (each would read 0).
int stored_ranks() {
  // A table of 176 values ends at index 175, the requirement of rank 2, and (176 - 172) / 2 gives
  // 2.
  const std::size_t size = battle::bt_config_t::instance().values().size();
  return size < 172 ? 0 : static_cast<int>(std::min<std::size_t>((size - 172) / 2, INT_MAX));
}

int map_value(lazy_int_map_t& map, std::int32_t id) {
  const int_map_t& values = map.get();
  const auto it = values.find(id);
  return it == values.end() ? 0 : it->second;
}

// Stores new within [0, limit] for the id (erased when 0); the change.
int set_map_value(lazy_int_map_t& map, int value, std::int32_t id, int current, int limit) {
  // The limit is raised to 0 first because std::clamp needs its upper bound not to lie below the
  // lower one.
  const int v = std::clamp(value, 0, std::max(limit, 0));
  if (v == current) return 0;
  // An absent id reads as 0 through map_value, so a zero is stored by erasing the entry.
  if (v == 0) {
    map.get_mutable().erase(id);
  } else {
    map.get_mutable()[id] = v;
  }
  // The change is counted from the caller's current, which must therefore be the value the map
  // holds for the id.
  return v - current;
}

// A valet's youriki value or rank set through its setter (value, id, current): to the value, or to
// the current one plus the amount (nothing for id 0 or a zero amount).
using youriki_setter_t = int (*)(int, std::int32_t, int);
int set_stored(lazy_int_map_t& map, youriki_setter_t set, std::int32_t id, int value) {
  if (id == 0) return 0;
  return set(value, id, map_value(map, id));
}
int add_stored(lazy_int_map_t& map, youriki_setter_t set, std::int32_t id, int amount) {
  if (id == 0 || amount == 0) return 0;
  const int current = map_value(map, id);
  return set(clamp64(static_cast<std::int64_t>(current) + amount, INT_MIN, INT_MAX), id, current);
}

// An entry not granted by rank answers 32767. One such entry with a skill lifts the largest
// threshold in youriki_rank_limit to that number, and the configured rank count then sets the
// limit.
int rank_threshold(const skill_entry_t& e) { return e.first == rank_entry ? e.last : rank_entry; }

std::int32_t money() { return get_variable(var::money); }

}  // namespace

// With a cap of 999 and 990 in the pool, asking for 1005 stores 999 and returns 9.
int set_youkon(int value) {
  const int old = get_variable(var::youkon);
  const int v = std::clamp(value, 0, std::max(battle::bt_config_int(162, 999), 0));
  if (v != old) set_int_var(var::youkon, v);
  return v - old;
}

int valet_youkon(std::int32_t id, int index) {
  const valet_entry_t* valet = find_valet(id);
  if (valet == nullptr) return 0;
  if (index == 4) return valet->youkon[1] + valet->youkon[2] + valet->youkon[3];
  return index >= 0 && index <= 3 ? valet->youkon[static_cast<std::size_t>(index)] : 0;
}

int get_valet_youkon_limit(std::int32_t id, int index) {
  const valet_entry_t* valet = find_valet(id);
  return valet == nullptr ? 0 : youkon_limit(*valet, index);
}

int set_valet_youkon(std::int32_t id, int index, int value) {
  const valet_entry_t* valet = find_valet(id);
  // The pseudo index 4 has no field of its own: it is only read.
  if (valet == nullptr || index < 0 || index > 3) return 0;
  const int old = valet->youkon[static_cast<std::size_t>(index)];
  // The limit already includes the old value, so it must be read before the write. With 10, 20 and
  // 5 under a capacity of 50, asking for 40 in kind 2 stores 35 and returns 15.
  const int v = std::clamp(value, 0, std::max(youkon_limit(*valet, index), 0));
  if (v != old) {
    valets_mutable().at(id).youkon[static_cast<std::size_t>(index)] = v;
    // A valet's youkon levels give it passives.
    reset_passive_index();
  }
  return v - old;
}

int youkon_raise_cost(std::int32_t id, int index, int amount) {
  if (amount == 0) return 0;
  return set_valet_youkon(id, index,
                          clamp64(static_cast<std::int64_t>(valet_youkon(id, index)) + amount, INT_MIN, INT_MAX));
}

// Prices a raise without making it. The target is clamped as in set_valet_youkon, so only steps
// that fit are charged: from 20 towards 40 with a limit of 35, 15 steps are priced. Lowering costs
// 0, and index 4 prices the sum of kinds 1 to 3 against the whole capacity.
int youkon_cost(std::int32_t id, int index, int target) {
  const valet_entry_t* valet = find_valet(id);
  if (valet == nullptr || index < 0 || index > 4) return 0;
  const int current = valet_youkon(id, index);
  const int v = std::clamp(target, 0, std::max(youkon_limit(*valet, index), 0));
  const std::int64_t d = static_cast<std::int64_t>(v) - current;
  if (d < 1) return 0;
  return clamp64(battle::bt_config_int(164, 0) * d, 0, INT_MAX);
}

bool youkon_refund(std::int32_t id) {
  if (find_valet(id) == nullptr) return false;
  // The whole of kinds 1 to 3 goes back; the pool keeps what its cap allows.
  auto& youkon = valets_mutable().at(id).youkon;
  // The sum has to be taken before the next line clears the three values.
  const std::int64_t sum = std::int64_t{youkon[1]} + youkon[2] + youkon[3];
  youkon[1] = youkon[2] = youkon[3] = 0;
  if (sum == 0) return false;
  reset_passive_index();
  // The pool may take less than the sum: with 990 held and a cap of 999, a refund of 35 adds 9,
  // and the result is still true.
  set_youkon(clamp64(get_variable(var::youkon) + sum, INT_MIN, INT_MAX));
  return true;
}

// The largest requirement of all the ranks, not that of the last one, so the requirements need not
// rise with the rank.
int youriki_limit() {
  int limit = 0;
  const int last = std::min(rank_count(), stored_ranks());
  for (int k = 1; k <= last; ++k) limit = std::max(limit, rank_required(k));
  return limit;
}

int set_youriki_value(int value, std::int32_t id, int current) {
  return set_map_value(youriki_values(), value, id, current, youriki_limit());
}

int valet_youriki(std::int32_t id) { return id == 0 ? 0 : map_value(youriki_values(), id); }

int set_valet_youriki(std::int32_t id, int value) { return set_stored(youriki_values(), set_youriki_value, id, value); }

int add_valet_youriki(std::int32_t id, int amount) {
  return add_stored(youriki_values(), set_youriki_value, id, amount);
}

// Compares with the base cap even when a skill has raised the valet's own cap, so a valet levelled
// beyond the base cap still counts. Without a unit record the cap is config value 6, then 7, then
// 99.
bool valet_at_base_cap(std::int32_t id) {
  const valet_entry_t* valet = find_valet(id);
  if (valet == nullptr) return false;
  const unit_record_t unit = find_unit_record(id);
  const int cap = unit ? unit.at<std::int16_t>(field_offset(unit_record_t::fields, "level_cap"))
                       : battle::bt_config_int(6, battle::bt_config_int(7, 99));
  return valet->level.level >= cap;
}

bool check_youriki() {
  const valet_table_t& table = valets();
  return std::any_of(table.begin(), table.end(), [](const auto& v) { return valet_at_base_cap(v.first); });
}

int youriki_rank_limit(std::int32_t id) {
  const master_record_t record = id == 0 ? master_record_t{} : find_master_record(id);
  if (!record) return 0;
  int largest = 0;
  for (int i = 0; i < master_record_t::entry_count; ++i) {
    const skill_entry_t e = record.entry(i);
    if (e.skill != 0) largest = std::max(largest, rank_threshold(e));
  }
  return std::min(rank_count(), largest);
}

int set_youriki_rank_value(int rank, std::int32_t id, int current) {
  return set_map_value(youriki_ranks(), rank, id, current, youriki_rank_limit(id));
}

int valet_youriki_rank(std::int32_t id) { return id == 0 ? 0 : map_value(youriki_ranks(), id); }

int set_valet_youriki_rank(std::int32_t id, int rank) {
  return set_stored(youriki_ranks(), set_youriki_rank_value, id, rank);
}

int add_valet_youriki_rank(std::int32_t id, int delta) {
  return add_stored(youriki_ranks(), set_youriki_rank_value, id, delta);
}

std::int32_t get_valet_youriki_rank_skill(std::int32_t kind, int rank) {
  // The upper bound also keeps out 32767, which would otherwise match the entries that are not
  // granted by rank.
  if (rank < 1 || rank > 15) return 0;
  const master_record_t record = kind == 0 ? master_record_t{} : find_master_record(kind);
  if (!record) return 0;
  for (int i = 0; i < master_record_t::entry_count; ++i) {
    const skill_entry_t e = record.entry(i);
    if (rank_threshold(e) == rank) return e.skill;
  }
  return 0;
}

// Tells whether the kind's record grants the cap-raising skill at this level or rank.
bool youriki_rank_allowed(std::int32_t kind, int level, int rank) {
  const master_record_t record = kind == 0 ? master_record_t{} : find_master_record(kind);
  if (!record) return false;
  for (int i = 0; i < master_record_t::entry_count; ++i) {
    const skill_entry_t e = record.entry(i);
    if (e.skill == 0) continue;
    // The level range leaves out its end: first 10 and last 20 apply from level 10 to 19. An entry
    // with first 32767 and last 3 applies from rank 3 up, whatever the level.
    const bool applies = (e.first <= level && level < e.last) || rank >= rank_threshold(e);
    if (applies && e.skill == cap_raising_skill) return true;
  }
  return false;
}

rank_info_t youriki_rank_info(int current, int target, std::int32_t id) {
  rank_info_t info;
  const int t = std::clamp(target, 0, std::max(youriki_rank_limit(id), 0));
  info.target = t;
  info.required = t >= 0 ? rank_required(t) : 0;
  info.code = current == t ? 0 : target == t ? 1 : -1;
  // Each rank passed on the way is paid for: from rank 1 with target 4 and a limit of 3, the cost
  // is that of ranks 2 and 3, and the code is -1.
  for (int k = current + 1; k <= t; ++k) info.cost += rank_cost(k);
  // Only the code falls to 0 when money or youriki is short; cost, required and target stay filled
  // in for the caller.
  if (info.code != 0 && !(money() >= info.cost && valet_youriki(id) >= info.required)) info.code = 0;
  return info;
}

rank_info_t try_set_youriki_rank(std::int32_t id, int rank) {
  if (id == 0) return {};
  return youriki_rank_info(valet_youriki_rank(id), rank, id);
}

rank_info_t try_add_youriki_rank(std::int32_t id, int delta) {
  if (id == 0) return {};
  const int current = valet_youriki_rank(id);
  return youriki_rank_info(current, clamp64(static_cast<std::int64_t>(current) + delta, INT_MIN, INT_MAX), id);
}

rank_raise_t raise_youriki_rank(std::int32_t id, int delta) {
  if (id == 0 || delta <= 0) return {};
  const int r = valet_youriki_rank(id);
  const int v = valet_youriki(id);
  const rank_info_t info = try_add_youriki_rank(id, delta);
  // The code is not enough here, since a target below the current rank can also give 1. A target
  // clamped to the limit is still bought as far as it goes.
  if (!(r < info.target && v >= info.required && money() >= info.cost)) return {};
  set_youriki_rank_value(info.target, id, r);
  const std::int64_t left = money() - info.cost;
  // A rank that costs nothing leaves the money variable unwritten, yet both flags come back true.
  if (info.cost != 0) set_int_var(var::money, clamp64(left, INT_MIN, INT_MAX));
  return {true, true};
}

}  // namespace sorvane::data
