/*
 * Keeps the owned valets, the party order and the active set in step, and handles the valets'
 * levels, experience and paid build-ups. Lookups use the const table, and mutable access is taken
 * only once an id is known to be present. Changes to ownership or to the party end in
 * valets_changed, so that the player's passives are gathered again. Level changes first work out
 * the valet's current limit from its unit record, level and rank, then pass it to the level
 * record.
 */
#include "data/valets/valets.h"

#include <algorithm>
#include <climits>

#include "data/bt_config.h"
#include "data/items/item_prices.h"
#include "data/items/passive_index.h"
#include "data/record_tables.h"
#include "data/state/dungeon.h"
#include "data/state/game_variables.h"
#include "data/state/player_records.h"
#include "data/stats/unit_stats.h"
#include "data/valets/youkon.h"

namespace sorvane::data {
namespace {

// As the largest size_t it also fails each position check against the party size.
constexpr std::size_t absent = SIZE_MAX;

std::int16_t base_cap(const unit_record_t& unit) {
  return unit.at<std::int16_t>(field_offset(unit_record_t::fields, "level_cap"));
}
std::int16_t raised_cap(const unit_record_t& unit) {
  return unit.at<std::int16_t>(field_offset(unit_record_t::fields, "high_level_cap"));
}
int start_level(const unit_record_t& unit) {
  return unit.at<std::int8_t>(field_offset(unit_record_t::fields, "min_level"));
}
// Setting 6 wins, setting 7 stands in when it is missing, and 99 when both are.
int default_cap() { return battle::bt_config_int(6, battle::bt_config_int(7, 99)); }

int rank_of(std::int32_t id) {
  const int_map_t& ranks = youriki_ranks().get();
  const auto it = ranks.find(id);
  return it == ranks.end() ? 0 : it->second;
}

valet_entry_t* find_valet_mutable(std::int32_t id) {
  // Checking first keeps at() from throwing and avoids asking for mutable access when there is
  // nothing to change.
  if (id == 0 || valets().count(id) == 0) return nullptr;
  return &valets_mutable().at(id);
}

// A change of the valets owned or of the party: the player's passive index is gathered again on its
// next use.
void valets_changed() { reset_passive_index(); }

void leave_active_set(std::int32_t id) {
  // Without this check, a call for an id that is not active would still take mutable access to the
  // set.
  if (id == 0 || active_valets().get().count(id) == 0) return;
  active_valets().get_mutable().erase(id);
}

std::int32_t money() { return get_variable(var::money); }

}  // namespace

const valet_entry_t* find_valet(std::int32_t id) {
  if (id == 0) return nullptr;
  const valet_table_t& table = valets();
  const auto it = table.find(id);
  return it == table.end() ? nullptr : &it->second;
}

// The flag tells whether a valet was created. An owned valet comes back unchanged with false, and
// id 0 or an id without a unit record gives null. The pointer leads into the table, so it must not
// be used after erase_valet for that id.
std::pair<valet_entry_t*, bool> add_valet(std::int32_t id) {
  if (id == 0) return {nullptr, false};
  const unit_record_t unit = find_unit_record(id);
  if (!unit) return {nullptr, false};
  if (valet_entry_t* existing = find_valet_mutable(id)) return {existing, false};
  valet_entry_t& valet = valets_mutable()[id];
  valet.id = id;
  valet.youkon = {};
  valet.level = {};
  // The limit is that of the valet just made (level 1, its rank if any).
  valet.level.set_level(start_level(unit), valet_level_limit(valet), 0);
  valets_changed();
  return {&valet, true};
}

std::pair<valet_entry_t*, bool> admit_valet(std::int32_t id) {
  const auto result = add_valet(id);
  // Tests the pointer and not the flag, so the capture count is also dropped when the valet was
  // already owned.
  if (result.first != nullptr && capture_counts().get().count(id) != 0) capture_counts().get_mutable().erase(id);
  return result;
}

// Removes the id from every place that may refer to it: the current slot, the active set, the
// party, the status record and the table. It returns true for any id but 0, owned or not.
bool erase_valet(std::int32_t id) {
  if (id == 0) return false;
  dung2_t::valet_slot_t& slot = current_valet_slot();
  if (slot.id == id) slot.clear();
  leave_active_set(id);
  if (is_in_party(id)) {
    party_t& members = party_item().get_mutable();
    members.erase(std::remove(members.begin(), members.end(), id), members.end());
  }
  // status() creates the record when there is none, so has_status() is true after this call.
  status_t& record = status();
  if (record.get().valets.count(id) != 0) record.get_mutable().valets.erase(id);
  if (valets().count(id) != 0) valets_mutable().erase(id);
  valets_changed();
  return true;
}

bool is_valet_exist(std::int32_t id) { return find_valet(id) != nullptr; }

int valet_state(std::int32_t id, bool check_alive) {
  if (id == 0) return 0;
  // This check comes before ownership and party. valet_hp gives the largest double for a valet
  // without an entry, so such an id answers 3; an HP of 0.5 falls through to the states below.
  if (check_alive && valet_hp(id) >= 1.0) return 3;
  if (is_in_party(id)) return 2;
  return is_valet_exist(id) ? 1 : 0;
}

// HP counts only for active valets; the others are judged by party and ownership alone.
int valet_state_active(std::int32_t id) { return valet_state(id, is_valet_active(id)); }

bool is_valet_active(std::int32_t id) { return id != 0 && active_valets().get().count(id) != 0; }

void set_valet_active(std::int32_t id, bool active) {
  if (id == 0 || is_valet_active(id) == active) return;
  if (active) {
    active_valets().get_mutable().insert(id);
  } else {
    active_valets().get_mutable().erase(id);
  }
}

const std::array<std::int32_t, 4>& valet_record(std::int32_t id) {
  // Static, so the returned reference stays valid when the valet is not owned.
  static const std::array<std::int32_t, 4> zeros{};
  const valet_entry_t* valet = find_valet(id);
  return valet == nullptr ? zeros : valet->youkon;
}

std::size_t party_size() { return party().size(); }

bool is_in_party(std::int32_t id) { return party_index_of(id) != absent; }

std::size_t party_index_of(std::int32_t id) {
  if (id == 0) return absent;
  const party_t& members = party();
  const auto it = std::find(members.begin(), members.end(), id);
  return it == members.end() ? absent : static_cast<std::size_t>(it - members.begin());
}

std::int32_t party_member_at(std::size_t position) { return position < party().size() ? party()[position] : 0; }

std::pair<std::size_t, bool> party_in_valet(std::int32_t id) {
  if (id == 0) return {absent, false};
  // Looked up before the capacity check, so a member of a full party is still found. The flag is
  // true only when the id was added.
  if (const std::size_t at = party_index_of(id); at != absent) return {at, false};
  if (party().size() >= party_capacity) return {absent, false};
  party_item().get_mutable().push_back(id);
  valets_changed();
  return {party().size() - 1, true};
}

bool party_out_valet(std::int32_t id) {
  // Done before the party check, so an id outside the party also leaves the active set.
  leave_active_set(id);
  if (!is_in_party(id)) return false;
  party_t& members = party_item().get_mutable();
  members.erase(std::remove(members.begin(), members.end(), id), members.end());
  valets_changed();
  return true;
}

bool party_remove_at(std::size_t position) {
  if (position >= party().size()) return false;
  // Must come before the erase, while the position still names the member that leaves.
  leave_active_set(party()[position]);
  party_t& members = party_item().get_mutable();
  members.erase(members.begin() + static_cast<std::ptrdiff_t>(position));
  valets_changed();
  return true;
}

bool party_set_at(std::size_t position, std::int32_t id) {
  if (id == 0 || position >= party().size()) return false;
  if (party()[position] == id) return true;
  // A member standing elsewhere changes places instead of appearing twice: setting position 0 of
  // {1, 2, 3} to 3 gives {3, 2, 1}. Nobody leaves the party in that case, so the active set stays
  // as it is.
  if (const std::size_t other = party_index_of(id); other != absent) return party_swap_at(position, other);
  leave_active_set(party()[position]);
  party_item().get_mutable()[position] = id;
  valets_changed();
  return true;
}

bool party_swap_at(std::size_t a, std::size_t b) {
  if (a >= party().size() || b >= party().size()) return false;
  party_t& members = party_item().get_mutable();
  std::swap(members[a], members[b]);
  // Swapping a position with itself succeeds but changes nothing, so the passives need no new
  // gathering.
  if (a != b) valets_changed();
  return true;
}

bool swap_valet(std::int32_t a, std::int32_t b) {
  const std::size_t pa = party_index_of(a);
  const std::size_t pb = party_index_of(b);
  if (pa == absent || pb == absent) return false;
  return party_swap_at(pa, pb);
}

int race_level_cap(const unit_record_t& unit, bool holds_cap_raising_skill) {
  if (!unit) return default_cap();
  // When the raised cap is not above the base cap, the skill makes no difference.
  if (base_cap(unit) >= raised_cap(unit)) return base_cap(unit);
  return holds_cap_raising_skill ? raised_cap(unit) : base_cap(unit);
}

int race_level_cap_by_id(std::int32_t id, int level, int rank) {
  const unit_record_t unit = id == 0 ? unit_record_t{} : find_unit_record(id);
  if (!unit) return default_cap();
  // With caps of 50 and 70 the answer is 70 if the rank allows it at this level, else 50. The rank
  // is not consulted when the raised cap gives no gain.
  if (base_cap(unit) < raised_cap(unit) && youriki_rank_allowed(id, level, rank)) return raised_cap(unit);
  return base_cap(unit);
}

int valet_max_level(const unit_record_t& unit) {
  if (!unit) return default_cap();
  const valet_entry_t* valet = find_valet(unit.id());
  // A valet that is not owned is judged as level 0.
  return race_level_cap_by_id(unit.id(), valet == nullptr ? 0 : valet->level.level, rank_of(unit.id()));
}

// The limit depends on the valet's current level, so a caller that needs one fixed limit across
// several changes must store it first.
int valet_level_limit(const valet_entry_t& valet) {
  return race_level_cap_by_id(valet.id, valet.level.level, rank_of(valet.id));
}

level_change_t set_valet_level(std::int32_t id, int level) {
  valet_entry_t* valet = find_valet_mutable(id);
  if (valet == nullptr) return {};
  return valet->level.set_level(level, valet_level_limit(*valet), 0);
}

level_change_t set_valet_exp(std::int32_t id, int exp) {
  valet_entry_t* valet = find_valet_mutable(id);
  if (valet == nullptr) return {};
  return valet->level.set_exp(exp, valet_level_limit(*valet));
}

level_change_t add_valet_exp(std::int32_t id, int amount) {
  const valet_entry_t* valet = find_valet(id);
  if (valet == nullptr) return {};
  // Added in 64 bits and then limited: 2,000,000,000 plus 500,000,000 would overflow an int and
  // becomes INT_MAX instead.
  const std::int64_t sum = static_cast<std::int64_t>(valet->level.exp) + amount;
  return set_valet_exp(id, static_cast<int>(std::clamp<std::int64_t>(sum, INT_MIN, INT_MAX)));
}

void valet_sync_level(std::int32_t id) {
  if (valet_entry_t* valet = find_valet_mutable(id)) valet->level.clamp_exp(0);
}

int valet_remaining_exp(std::int32_t id) {
  const valet_entry_t* valet = find_valet(id);
  if (valet == nullptr || valet->level.level >= valet_level_limit(*valet)) return 0;
  const std::int32_t next = level_exp(valet->level.level + 1);
  // INT_MAX from level_exp is taken to mean that there is no such level, so nothing remains to be
  // gained.
  if (next == INT_MAX) return 0;
  return std::max(next - valet->level.exp, 0);
}

int level_span_exp(int level) {
  const int l = std::clamp(level, 1, INT_MAX - 1);
  // The row after l must exist too: with 100 rows, level 98 is the last one with a span. The clamp
  // above keeps l + 1 from overflowing.
  if (static_cast<std::size_t>(l) + 1 >= level_row_count()) return 0;
  const std::int32_t low = level_exp(l);
  const std::int32_t high = level_exp(l + 1);
  if (low == INT_MAX || high == INT_MAX) return 0;
  return std::max(high - low, 0);
}

void build_up_costs(std::vector<std::int64_t>& out, int limit, bool within_money, int current) {
  out.clear();
  const std::vector<std::int32_t>& t = build_up_cost_table();
  if (t.empty()) return;
  const int c = static_cast<int>(t.size()) - 1;
  const int b = std::max(current, 0);
  // The last level that can be bought, held by the table's end and the limit, but never below the
  // current level.
  const int e = std::max(std::min(c, limit), b);
  if (!(b < e && b < c)) return;
  // out[k] is the total price of k steps, so out[0] is 0. From level 3 with limit 5, t[4] = 100
  // and t[5] = 150 the list is {0, 100, 250}; with 200 money and within_money it ends at {0, 100}.
  // An empty list means that no step is possible.
  out.push_back(0);
  for (int i = b + 1; i <= e; ++i) {
    const std::int64_t next = t[static_cast<std::size_t>(i)] + out.back();
    if (within_money && next > money()) break;
    out.push_back(next);
  }
}

void build_up_cost(std::vector<std::int64_t>& out, std::int32_t id, bool within_money) {
  out.clear();
  const valet_entry_t* valet = find_valet(id);
  if (valet == nullptr) return;
  build_up_costs(out, valet_level_limit(*valet), within_money, valet->level.level);
}

build_up_result_t build_up_valet(std::int32_t id, int steps) {
  if (id == 0 || steps <= 0 || find_valet(id) == nullptr) return {};
  std::vector<std::int64_t> costs;
  // The list is not cut at the money held, since the price of the wanted steps is compared with it
  // below. Both tests come before the first change, so a refused build-up leaves valet and money
  // untouched.
  build_up_cost(costs, id, false);
  if (static_cast<std::size_t>(steps) >= costs.size()) return {};
  const std::int64_t cost = costs[static_cast<std::size_t>(steps)];
  if (money() < cost) return {};
  valet_entry_t& valet = *find_valet_mutable(id);
  const int l0 = valet.level.level;
  const int best0 = valet.level.best_level;
  // Fixed before the level rises, because the limit is worked out from the current level and could
  // differ afterwards.
  const int limit0 = valet_level_limit(valet);
  // The experience beyond the start of the current level, added again after the rise: 1080 held at
  // a level that starts at 1000 carries over 80.
  const int x = std::max(valet.level.exp - level_exp(l0), 0);
  valet.level.set_level(l0 + steps, limit0, 0);
  if (x > 0) {
    valet.level.set_exp(valet.level.exp + x, limit0);
    // The carried experience must not give more levels than were paid for.
    if (valet.level.level > l0 + steps) valet.level.set_level(l0 + steps, limit0, 0);
  }
  if (l0 < limit0 && valet.level.level >= limit0) valet.level.clamp_exp(1);
  // The cost is at most the money held, so the difference fits in 32 bits again.
  set_int_var(var::money, static_cast<std::int32_t>(money() - cost));
  const int l1 = valet.level.level;
  build_up_result_t result;
  // 2 is a new best level, 1 a rise within the earlier best, 0 no change and -1 a fall. With a
  // best of 20, going from 12 to 15 gives 1, and from 20 to 21 gives 2.
  result.change.kind = l1 > l0 && l1 > best0 ? 2 : l1 > l0 ? 1 : l1 == l0 ? 0 : -1;
  result.change.previous_best = best0;
  result.change.current_best = valet.level.best_level;
  result.done = true;
  return result;
}

double valet_stat_at_level(std::int32_t kind, int level) {
  const unit_record_t unit = kind == 0 ? unit_record_t{} : find_unit_record(kind);
  if (!unit) return 1.0;
  // Stat 0 of the plain growth, without the raised or difficulty adjustments, and at least 1.
  return std::max(unit_base_stats(level, false, false, false, unit)[0], 1.0);
}

double valet_max_hp(std::int32_t id) {
  const unit_record_t unit = id == 0 ? unit_record_t{} : find_unit_record(id);
  if (!unit) return 1.0;
  const valet_entry_t* valet = find_valet(id);
  // A valet that is not owned is measured at its unit's starting level.
  return valet_stat_at_level(id, valet == nullptr ? start_level(unit) : valet->level.level);
}

}  // namespace sorvane::data
