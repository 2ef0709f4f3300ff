/*
 * Collects btPassive records into multimaps keyed by passive kind, answers questions by kind over
 * them, and edits condition lists. Rows flow from for_each_record through add_record into an
 * index, where a count stands in for repeated copies. The player's index is one shared object that
 * passive_index() rebuilds once it is dropped or its revision is out of date, while a unit's index
 * lives in a holder passed in by the caller. Some queries also read a condition list, and the
 * player's index, recognised by its address, can get the saved status's conditions by default. The
 * tick and collect operations share remove_where.
 */
#include "data/items/passive_index.h"

#include <algorithm>
#include <array>
#include <span>
#include <utility>
#include <vector>

#include "data/levels.h"
#include "data/record_tables.h"
#include "data/state/containers.h"
#include "data/state/game_variables.h"

namespace sorvane::data {
namespace {

constexpr std::uint8_t passives_by_carrying = 0x40;   // btUnit offset 68
constexpr std::uint8_t shared_when_worn = 0x20;       // btUnit offset 68
constexpr std::uint8_t kind61_shared = 0x04;          // btUnit offset 69
constexpr std::uint8_t record_shared_by_worn = 0x02;  // btPassive flags
constexpr std::uint8_t inverted_skill_test = 0x04;    // btPassive flags
constexpr std::int32_t modifier_kind = 1;

// The owner's rows lie next to each other, so the walk steps a byte pointer by the record size; an
// owner without rows gives an empty range and no call.
template <class Fn>
void for_each_record(std::int32_t owner, Fn&& fn) {
  record_table_t& table = record_table(table_id::passive);
  const auto [first, last] = table.equal_range(owner);
  for (const std::uint8_t* p = first; p != last; p += table.record_size()) fn(passive_record_t(p));
}

// Entries of equal kind keep the order in which they were added, because a multimap emplaces at
// the end of the equal range.
void add_record(passive_index_t& index, const passive_record_t& record, unsigned count) {
  const passive_t entry{static_cast<std::uint32_t>(record.id()), static_cast<std::uint32_t>(record.key()), record};
  index.emplace(record.kind(), passive_entry_t{entry, count});
}

struct player_index_t {
  passive_index_t index;
  std::uint64_t revision = 0;
  // Kept apart from the revision, whose starting 0 could match the current one before anything was
  // built.
  bool built = false;
};
// There must be exactly one holder, since default_extra compares addresses with the index inside
// it.
player_index_t& player_index() {
  static player_index_t holder;
  return holder;
}

void build_player_index(passive_index_t& index) {
  index.clear();
  const std::int32_t player = get_variable(var::active_player);
  add_object(index, player, 1);
  if (get_variable(var::passive_player) == player) add_object(index, get_variable(var::passive_unit), 1);
  // Takes all records of items that others wear, so that only those of kind 61 can be picked out
  // below.
  passive_index_t scratch;
  for (const item_t& item : belongings().peek().items) {
    add_passives(item, index, player, false);
    add_appended_passives(item, index, player, false);
    const unit_record_t record = item.record();
    if (record && (record.flags69() & kind61_shared) != 0 && item.is_equipment() && item.wearer() != 0 &&
        item.wearer() != player) {
      // Passing the wearer as the unit makes the worn-by-unit test succeed, so every record of the
      // item is gathered and not just the shared ones.
      add_passives(item, scratch, item.wearer(), false);
    }
  }
  const auto [first, last] = scratch.equal_range(61);
  for (auto it = first; it != last; ++it) index.emplace(it->first, it->second);
}

// The player's default extra list: the saved status's conditions when the index is the player's.
const unit_conditions_t* default_extra(const passive_index_t& index, const unit_conditions_t* extra) {
  // The test is on identity: a copy of the player's index gets no default list, and a list given
  // by the caller is kept.
  if (extra != nullptr || &index != &player_index().index || !has_status()) return extra;
  return &status().get().conditions;
}

// The predicate sees each entry once and may change it, which is how ticking lowers values in the
// same pass.
template <class Remove>
condition_change_t remove_where(unit_conditions_t& map, Remove&& remove) {
  condition_change_t change;
  for (auto it = map.begin(); it != map.end();) {
    if (remove(it->second)) {
      // The keys must be taken before the first erase, or the report would miss a key whose last
      // entry has just gone. They stay empty when nothing is removed.
      if (!change.removed) sorted_ids(change.keys, map);
      change.removed = true;
      it = map.erase(it);
    } else {
      ++it;
    }
  }
  return change;
}

// Flags 0x44 are movable when strict is false but not when it is true; flags 0x40 are movable
// either way.
bool condition_movable(const condition_entry_t& entry, bool strict) {
  if (!entry.condition) return false;
  const std::uint8_t flags = entry.condition.flags42();
  return (flags & 0x40) != 0 && (!strict || (flags & 0x04) == 0);
}

}  // namespace

void add_object(passive_index_t& index, std::int32_t owner, unsigned count) {
  for_each_record(owner, [&](const passive_record_t& record) { add_record(index, record, count); });
}

void add_passives(const item_t& item, passive_index_t& index, std::int32_t unit, bool force) {
  const unit_record_t record = item.record();
  if (!record) return;
  // Tested before the equipment check, so for such an item neither the wearer, the unit nor force
  // matters. A quantity of 3 gives count 3, and a quantity of 0 still counts as 1.
  if ((record.flags68() & passives_by_carrying) != 0) {
    add_object(index, item.id(), static_cast<unsigned>(std::max(item.quantity(), 1)));
    return;
  }
  if (!item.is_equipment()) return;
  if (force || item.wearer() == unit) {
    add_object(index, item.id(), 1);
  } else if (item.wearer() != 0 && (record.flags68() & shared_when_worn) != 0) {
    // Worn by some other unit: only the marked records pass, each with count 1.
    for_each_record(item.id(), [&](const passive_record_t& r) {
      if ((r.flags() & record_shared_by_worn) != 0) add_record(index, r, 1);
    });
  }
}

// Value 3 gives 0x24800001 for a weapon and 0x24400001 otherwise. Value 2 has no owner and returns
// 0, like values outside 1 to 9, and the owners for 7 and 8 do not follow numeric order.
std::int32_t appended_value_owner(int value, bool weapon) {
  static constexpr std::int32_t owners[10] = {0,          0x24010002, 0,          0x24000001, 0x24000002,
                                              0x24000003, 0x24000004, 0x24000006, 0x24000005, 0x24000008};
  if (value < 1 || value > 9 || owners[value] == 0) return 0;
  return owners[value] | (weapon ? 0x800000 : 0x400000);
}

void add_appended_passives(const item_t& item, passive_index_t& index, std::int32_t unit, bool force) {
  const unit_record_t record = item.record();
  if (!record || !item.is_equipment() || (record.kind() != 7 && record.kind() != 8)) return;
  if (!force && item.wearer() != unit) return;
  const bool weapon = record.kind() == 7;
  if ((item.flags() & item_t::extra_passive_bit) != 0) add_object(index, extra_passive_owner(weapon), 1);
  for (int v = 1; v <= 9; ++v) {
    // The same value in both slots becomes one addition with count 2: value 4 twice on a weapon
    // adds owner 0x24800002 with count 2.
    const unsigned n = (item.appended(0) == v ? 1u : 0u) + (item.appended(1) == v ? 1u : 0u);
    const std::int32_t owner = appended_value_owner(v, weapon);
    if (n > 0 && owner != 0) add_object(index, owner, n);
  }
}

passive_index_t record_passives(const item_t& item) {
  passive_index_t index;
  // With force set, the unit 0 is not compared with the wearer. Appended values are left out here,
  // unlike in item_passives.
  add_passives(item, index, 0, true);
  return index;
}

passive_index_t item_passives(const item_t& item, std::int32_t unit, bool force) {
  passive_index_t index;
  add_passives(item, index, unit, force);
  add_appended_passives(item, index, unit, force);
  return index;
}

// The reference is to the shared object, so iterators into it do not survive a later call that
// rebuilds.
const passive_index_t& passive_index() {
  player_index_t& holder = player_index();
  if (!holder.built || holder.revision != passive_index_revision()) {
    build_player_index(holder.index);
    // Both marks are set after the build, so an exception midway does not leave a partial index
    // marked as current.
    holder.revision = passive_index_revision();
    holder.built = true;
  }
  return holder.index;
}

void reset_passive_index() {
  player_index().built = false;
  invalidate_passive_index();
  if (!has_status()) return;
  status_t& record = status();
  const std::int32_t* cache = record.get().passive_cache;
  // The fields are compared first, so a status already at 0, -1, 0 is not opened through
  // get_mutable.
  if (cache[0] == 0 && cache[1] == -1 && cache[2] == 0) return;
  std::int32_t* fields = record.get_mutable().passive_cache;
  fields[0] = 0;
  fields[1] = -1;
  fields[2] = 0;
}

bool has_passive(std::int32_t kind, const passive_index_t& index, const unit_conditions_t* extra) {
  // A hit in the index settles the answer before any condition list is fetched. In the list the
  // key alone counts, even for an entry without a passive record, which any_passive2 would skip.
  if (index.find(kind) != index.end()) return true;
  extra = default_extra(index, extra);
  return extra != nullptr && extra->find(kind) != extra->end();
}

bool any_passive(std::int32_t kind, const passive_index_t& index, const passive_predicate_t& predicate) {
  // The null list is passed on as it is, so the saved conditions are not consulted even for the
  // player's index; any_passive_ex does that.
  return any_passive2(kind, index, nullptr, predicate);
}

namespace {

// The rows one passive question walks: a few in place (the common case, free of allocation), more in
// a vector that takes the first ones over.
class passive_rows_t {
 public:
  using row_t = std::pair<passive_record_t, unsigned>;
  void add(const passive_record_t& row, unsigned count) {
    if (size_ < local_.size()) {
      local_[size_++] = {row, count};
      return;
    }
    // The ninth row finds the vector empty and first copies the eight local rows into it. From
    // then on the vector holds all rows in order and the local array is no longer read.
    if (spill_.empty()) spill_.assign(local_.begin(), local_.end());
    spill_.emplace_back(row, count);
    ++size_;
  }
  // The span stays valid only until the next add or the end of this object.
  std::span<const row_t> rows() const {
    return size_ <= local_.size() ? std::span<const row_t>(local_.data(), size_) : std::span<const row_t>(spill_);
  }

 private:
  std::array<row_t, 8> local_{};
  std::size_t size_ = 0;
  std::vector<row_t> spill_;
};

}  // namespace

bool any_passive2(std::int32_t kind, const passive_index_t& index, const unit_conditions_t* extra,
                  const passive_predicate_t& predicate) {
  // The rows are gathered before the first question: a predicate may add a condition to the list
  // or drop the index it walks (a condition taking hold rebuilds its unit's passives).
  passive_rows_t gathered;
  const auto [first, last] = index.equal_range(kind);
  for (auto it = first; it != last; ++it) gathered.add(it->second.first.record, it->second.second);
  if (extra != nullptr) {
    const auto [cfirst, clast] = extra->equal_range(kind);
    for (auto it = cfirst; it != clast; ++it) {
      // An entry with no passive record has nothing to ask the predicate about.
      if (it->second.passive) gathered.add(passive_record_t(it->second.passive), 1u);
    }
  }
  for (const auto& [row, count] : gathered.rows()) {
    // A row with count 3 is asked up to three times, so a predicate whose answer can vary gets a
    // separate try each time.
    for (unsigned n = 0; n < count; ++n) {
      if (predicate(row)) return true;
    }
  }
  return false;
}

bool any_passive_ex(std::int32_t kind, const passive_index_t& index, const unit_conditions_t* extra,
                    const passive_predicate_t& predicate) {
  return any_passive2(kind, index, default_extra(index, extra), predicate);
}

bool passive_index_has_value(std::int32_t kind, std::int32_t value, const passive_index_t& index) {
  const auto [first, last] = index.equal_range(kind);
  // Only the first parameter is compared; counts and conditions play no part.
  return std::any_of(first, last, [value](const auto& e) { return e.second.first.record.param(0) == value; });
}

void merge_passive_counts(passive_counts_t& out, std::int32_t kind, const passive_index_t& index) {
  const auto [first, last] = index.equal_range(kind);
  // Counts add to what the caller already has in out. Two entries of the same record with counts 2
  // and 1 end as 3 under one key, since the key is the record's data pointer.
  for (auto it = first; it != last; ++it) out[it->second.first.record.data()] += it->second.second;
}

void passive_counts_with(passive_counts_t& out, std::int32_t kind, const passive_index_t& index,
                         const unit_conditions_t* extra) {
  merge_passive_counts(out, kind, index);
  if (extra == nullptr) return;
  const auto [first, last] = extra->equal_range(kind);
  for (auto it = first; it != last; ++it) {
    if (it->second.passive) ++out[it->second.passive.data()];
  }
}

void passive_entries(passive_counts_t& out, std::int32_t kind, const passive_index_t& index,
                     const unit_conditions_t* extra) {
  passive_counts_with(out, kind, index, default_extra(index, extra));
}

void stat_passive_counts(passive_counts_t& out) { passive_entries(out, modifier_kind, passive_index(), nullptr); }

void item_passive_counts(passive_counts_t& out, const item_t& item, std::int32_t kind, std::int32_t unit, bool force) {
  // The index is a temporary that ends with this statement; the keys left in out point to record
  // data, not into the index.
  merge_passive_counts(out, kind, item_passives(item, unit, force));
}

bool is_listed_skill_kind(std::int32_t kind) {
  static constexpr std::int32_t kinds[] = {2, 3, 22, 23, 32, 50, 55, 56, 62, 63, 95};
  return std::find(std::begin(kinds), std::end(kinds), kind) != std::end(kinds);
}

double hp_with_passives(double base, const passive_index_t& index) {
  // Only slot 0 carries the base and is read back, so modifiers of the other three stats have no
  // effect on the result.
  return stats_with_passives({base, 0.0, 0.0, 0.0}, index)[0];
}

stats4_t stats_with_passives(const stats4_t& base, const passive_index_t& index) {
  stats4_t out = base;
  const auto [first, last] = index.equal_range(modifier_kind);
  for (auto it = first; it != last; ++it) {
    const passive_record_t& r = it->second.first.record;
    const std::int32_t s = r.param(0);
    // Keeps a record naming some other stat from indexing outside the four-element arrays.
    if (s < 0 || s > 3) continue;
    // The multiplier works on the base and not on the running sum, so modifiers do not compound.
    // With base 100, multiplier 0.1, amount 5 and count 2 the stat gains (10 + 5) × 2 and becomes
    // 130.
    out[s] += (static_cast<double>(r.mul()) * base[s] + r.add()) * it->second.second;
  }
  return out;
}

const passive_index_t& unit_passive_map(passive_index_ptr& holder, const unit_record_t& unit,
                                        const std::vector<std::int32_t>& skills, bool with_default) {
  // A filled holder is returned without looking at the other arguments, so the caller must empty
  // it when the unit, the skills or with_default change.
  if (holder) return *holder;
  holder = std::make_shared<passive_index_t>();
  // The empty index now in the holder counts as built, and later calls return it.
  if (!unit) return *holder;
  for_each_record(unit.id(), [&](const passive_record_t& r) {
    if (r.required_skill() != 0) {
      const bool listed = std::find(skills.begin(), skills.end(), r.required_skill()) != skills.end();
      const bool inverted = (r.flags() & inverted_skill_test) != 0;
      // A plain record needs its skill in the list, an inverted one needs it absent; equal values
      // mean the test failed.
      if (listed == inverted) return;
    }
    add_record(*holder, r, 1);
  });
  if (with_default && (unit.flags72() & 0x04) == 0) add_object(*holder, 0x24010003, 1);
  return *holder;
}

const passive_index_t& unit_passive_map_cached(passive_index_ptr& holder, const unit_record_t& unit,
                                               const std::vector<std::int32_t>& skills, bool with_default) {
  // Must be read before unit_passive_map fills the holder. Without it every call would add the
  // youkon passives again.
  const bool made_now = !holder;
  const passive_index_t& index = unit_passive_map(holder, unit, skills, with_default);
  if (!made_now || !unit) return index;
  const valet_table_t& table = valets();
  const auto valet = table.find(unit.id());
  if (valet == table.end()) return index;
  for (int k = 1; k <= 3; ++k) {
    // Levels accumulate: youkon[2] of 3 adds owners 0x2C010201, 0x2C010202 and 0x2C010203, and a
    // level of 0 adds none.
    for (int l = 1; l <= valet->second.youkon[k]; ++l) add_object(*holder, 0x2C010000 + k * 0x100 + l, 1);
  }
  return index;
}

stats4_t apply_passive_bonus(const stats4_t& base, const unit_record_t& unit, const std::vector<std::int32_t>& skills) {
  if (!unit) return base;
  // A local holder means the index is built afresh for this one call and freed on return.
  passive_index_ptr holder;
  return stats_with_passives(base, unit_passive_map_cached(holder, unit, skills));
}

double unit_hp_with_passives(double base, const unit_record_t& unit, const std::vector<std::int32_t>& skills) {
  if (!unit) return base;
  passive_index_ptr holder;
  return hp_with_passives(base, unit_passive_map_cached(holder, unit, skills));
}

double valet_hp_with_passives(double base, std::int32_t valet_id) {
  if (valet_id == 0) return base;
  const unit_record_t unit = find_unit_record(valet_id);
  if (!unit || unit.id() != valet_id) return base;
  const valet_table_t& table = valets();
  const auto valet = table.find(valet_id);
  // A valet missing from the table is worked out at level 0, and one without a rank entry at rank
  // 0, instead of being refused.
  const int level = valet == table.end() ? 0 : valet->second.level.level;
  const int_map_t& ranks = youriki_ranks().get();
  const auto rank = ranks.find(valet_id);
  std::vector<std::int32_t> skills;
  // These skills decide which of the unit's records with a required skill enter its index.
  for (const skill_ref_t& ref : youriki_skills(valet_id, level, rank == ranks.end() ? 0 : rank->second)) {
    skills.push_back(read_skill_entry(ref.entry).skill);
  }
  return unit_hp_with_passives(base, unit, skills);
}

condition_change_t tick_conditions(unit_conditions_t& map, const passive_counts_t& counts, bool halving) {
  return remove_where(map, [&](condition_entry_t& e) {
    if (!e.passive) return true;
    double step = 1.0;
    if (e.condition) {
      // Such a condition does not run down, and its value is left untouched.
      if ((e.condition.flags42() & 0x20) != 0) return false;
      const std::int32_t id = e.condition.id();
      for (const auto& [data, count] : counts) {
        const passive_record_t r(data);
        // Two copies of a record with amount 0.5 raise the step from 1.0 to 2.0; a negative amount
        // slows the countdown.
        if (r.param(0) == id) step += static_cast<float>(static_cast<float>(count) * r.add());
      }
      // Halves the whole step, including what the records added, so the 2.0 above becomes 1.0.
      if (halving && id != 0x24000004) step *= 0.5;
    }
    e.value -= step;
    // The margin keeps an entry that reaches zero, or falls just below it by rounding. With step
    // 1, a value of 1.0 survives one tick at 0.0 and goes on the next at -1.0.
    return e.value < -0.1;
  });
}

condition_change_t collect_passive_24000015(unit_conditions_t& map) {
  return remove_where(map, [](condition_entry_t& e) {
    if (!e.passive) return true;
    if (e.passive.id() != 0x24000015) return false;
    // The step is fixed at 1; entries of other owners keep their values.
    e.value -= 1.0;
    return e.value < -0.1;
  });
}

condition_change_t collect_passive(unit_conditions_t& map, std::int32_t owner) {
  return remove_where(map, [owner](const condition_entry_t& e) { return !e.passive || e.passive.id() == owner; });
}

condition_change_t collect_passives_a(unit_conditions_t& map) {
  return remove_where(map, [](const condition_entry_t& e) { return !e.passive || (e.passive.flags() & 0x01) != 0; });
}

condition_change_t collect_passives_b(unit_conditions_t& map) {
  // Clearing through remove_where still reports the old keys, and an empty list reports no
  // removal.
  return remove_where(map, [](const condition_entry_t&) { return true; });
}

condition_move_t move_flagged_conditions(unit_conditions_t& from, unit_conditions_t& to, bool strict) {
  condition_move_t result;
  for (auto it = from.begin(); it != from.end();) {
    if (!condition_movable(it->second, strict)) {
      ++it;
      continue;
    }
    if (!result.moved) {
      // Both key lists are taken before the first entry moves and stay empty if none does.
      sorted_ids(result.from_keys, from);
      sorted_ids(result.to_keys, to);
    }
    result.moved = true;
    // Copied before the erase, which destroys the entry. The two lists must be different objects,
    // or the walk could meet the inserted entry again.
    to.insert(*it);
    it = from.erase(it);
  }
  return result;
}

bool any_skill_flagged(const unit_conditions_t& map, bool strict) {
  // Uses the same test as move_flagged_conditions, so it tells beforehand whether a move with the
  // same strict would find anything.
  return std::any_of(map.begin(), map.end(), [strict](const auto& e) { return condition_movable(e.second, strict); });
}

void sorted_ids(std::vector<std::int32_t>& out, const unit_conditions_t& map) {
  out.clear();
  for (const auto& e : map) {
    // Comparing with the last key alone is enough because the map is walked in key order.
    if (out.empty() || out.back() != e.first) out.push_back(e.first);
  }
}

}  // namespace sorvane::data
