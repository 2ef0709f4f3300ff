// The passive index: the standing abilities and modifiers of a unit gathered from the btPassive
// records of its owners (the unit kind, carried and worn items, appended values, youkon levels),
// an ordered multimap from passive kind to {entry, count}. The player's index is built lazily from
// the saved state and dropped whenever its inputs change; battle units keep their own. Also the
// queries over an index together with a unit's condition list, and the operations on condition
// lists.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "data/records.h"
#include "data/state/item.h"
#include "data/state/player_records.h"

namespace sorvane::data {

// One entry of an index.
struct passive_t {
  std::uint32_t owner = 0;
  std::uint32_t value = 0;  // the record's key
  passive_record_t record;
};
using passive_entry_t = std::pair<passive_t, unsigned>;  // {entry, count}
using passive_index_t = std::multimap<std::int32_t, passive_entry_t>;
using passive_index_ptr = std::shared_ptr<passive_index_t>;
// Total counts per btPassive record.
using passive_counts_t = std::map<const std::uint8_t*, unsigned>;
using passive_predicate_t = std::function<bool(const passive_record_t&)>;
using stats4_t = std::array<double, 4>;

// Adds every btPassive record of the owner, in table order, under its own kind with the count.
void add_object(passive_index_t& index, std::int32_t owner, unsigned count);

// The item kind's own passives: carried items of flags bit 6 by their quantity; equipment worn by
// the unit (or any with force) all its records; equipment worn by another unit of a kind with
// flags bit 5 only the records with flags bit 1.
void add_passives(const item_t& item, passive_index_t& index, std::int32_t unit, bool force);
// The passives of the appended values and of the extra appended passive of worn (or forced)
// weapons and protectors.
void add_appended_passives(const item_t& item, passive_index_t& index, std::int32_t unit, bool force);
// The passive owner id of an appended value 1 to 9 (0 for none) and of the extra passive.
std::int32_t appended_value_owner(int value, bool weapon);
inline std::int32_t extra_passive_owner(bool weapon) { return weapon ? 0x24810001 : 0x24410001; }
// A new index of the item's own records (unit 0, force).
passive_index_t record_passives(const item_t& item);
// A new index with add_passives and add_appended_passives.
passive_index_t item_passives(const item_t& item, std::int32_t unit, bool force);

// The player's index, built on first use after a change.
const passive_index_t& passive_index();
// Drops the player's index and resets the status record's passive-derived fields.
void reset_passive_index();

// Queries. extra: a unit's condition list or null; with the player's index and no extra list, the
// saved status's conditions (when a status record exists).
bool has_passive(std::int32_t kind, const passive_index_t& index, const unit_conditions_t* extra = nullptr);
// The predicate once per unit of count for each entry of the kind, in order; true at the first true.
bool any_passive(std::int32_t kind, const passive_index_t& index, const passive_predicate_t& predicate);
// any_passive, then the predicate once per entry of the kind in the extra list with a passive record.
bool any_passive2(std::int32_t kind, const passive_index_t& index, const unit_conditions_t* extra,
                  const passive_predicate_t& predicate);
// any_passive2 with the player's default extra list.
bool any_passive_ex(std::int32_t kind, const passive_index_t& index, const unit_conditions_t* extra,
                    const passive_predicate_t& predicate);
bool passive_index_has_value(std::int32_t kind, std::int32_t value, const passive_index_t& index);
void merge_passive_counts(passive_counts_t& out, std::int32_t kind, const passive_index_t& index);
void passive_counts_with(passive_counts_t& out, std::int32_t kind, const passive_index_t& index,
                         const unit_conditions_t* extra);
// passive_counts_with with the player's default extra list.
void passive_entries(passive_counts_t& out, std::int32_t kind, const passive_index_t& index,
                     const unit_conditions_t* extra);
// Kind 1 over the player's index and the saved status's conditions.
void stat_passive_counts(passive_counts_t& out);
void item_passive_counts(passive_counts_t& out, const item_t& item, std::int32_t kind, std::int32_t unit, bool force);
bool is_listed_skill_kind(std::int32_t kind);

// Kind-1 modifiers: each stat plus (multiplier × base + amount) × count of the entries naming it.
double hp_with_passives(double base, const passive_index_t& index);
stats4_t stats_with_passives(const stats4_t& base, const passive_index_t& index);

// A unit's index, built into an empty holder (kept once built): its own records (those with a
// required skill only by the skill list), and the extra unit passive unless offset 72 bit 2.
const passive_index_t& unit_passive_map(passive_index_ptr& holder, const unit_record_t& unit,
                                        const std::vector<std::int32_t>& skills, bool with_default);
// The same, adding a valet's youkon-level passives when the index is made now.
const passive_index_t& unit_passive_map_cached(passive_index_ptr& holder, const unit_record_t& unit,
                                               const std::vector<std::int32_t>& skills, bool with_default = true);
stats4_t apply_passive_bonus(const stats4_t& base, const unit_record_t& unit, const std::vector<std::int32_t>& skills);
double unit_hp_with_passives(double base, const unit_record_t& unit, const std::vector<std::int32_t>& skills);
double valet_hp_with_passives(double base, std::int32_t valet_id);

// Condition lists. Each operation reports whether it removed anything and the list's sorted
// distinct keys as they were before the first removal.
struct condition_change_t {
  bool removed = false;
  std::vector<std::int32_t> keys;
};
condition_change_t tick_conditions(unit_conditions_t& map, const passive_counts_t& counts, bool halving);
condition_change_t collect_passive_24000015(unit_conditions_t& map);
condition_change_t collect_passive(unit_conditions_t& map, std::int32_t owner);
condition_change_t collect_passives_a(unit_conditions_t& map);
condition_change_t collect_passives_b(unit_conditions_t& map);
struct condition_move_t {
  std::vector<std::int32_t> from_keys;
  std::vector<std::int32_t> to_keys;
  bool moved = false;
};
condition_move_t move_flagged_conditions(unit_conditions_t& from, unit_conditions_t& to, bool strict);
bool any_skill_flagged(const unit_conditions_t& map, bool strict);
void sorted_ids(std::vector<std::int32_t>& out, const unit_conditions_t& map);

}  // namespace sorvane::data
