// Changes of a unit's condition map: granting an object's passives, copying and taking conditions
// of another unit, and the condition questions that pick entries by the data model's rules.
#include <algorithm>

#include "battle/unit/unit.h"
#include "core/little_endian.h"
#include "data/record_tables.h"

namespace sorvane::battle::unit {

namespace {

// Each source keeps only its strongest grant per key.
void keep_strongest(data::unit_conditions_t& map, std::int32_t key, std::int32_t source) {
  // With fewer than two entries under the key there is nothing to thin out. Otherwise other
  // sources are left alone: values 3 and 7 from one source and 4 from another end as 7 and 4.
  if (map.count(key) < 2) return;
  const auto [first, last] = map.equal_range(key);
  auto strongest = last;
  for (auto it = first; it != last; ++it) {
    if (it->second.passive_id != source) continue;
    // The strict comparison lets the earlier entry win a tie.
    if (strongest == last || it->second.value > strongest->second.value) strongest = it;
  }
  if (strongest == last) return;
  // Copied by value, because the loop below erases the entry this iterator points to.
  const data::condition_entry_t kept = strongest->second;
  for (auto it = map.lower_bound(key); it != map.end() && it->first == key;) {
    it = it->second.passive_id == source ? map.erase(it) : std::next(it);
  }
  map.emplace(key, kept);
}

// An entry without a condition record belongs to neither class, and with both switches off nothing
// matches.
bool has_class(const data::condition_entry_t& entry, bool class_a, bool class_b) {
  if (!entry.condition) return false;
  const std::uint8_t flags = entry.condition.at<std::uint8_t>(43);
  return (class_a && (flags & 0x20) != 0) || (class_b && (flags & 0x40) != 0);
}

}  // namespace

void insert_condition(data::unit_conditions_t& map, const data::passive_record_t& row, double strength) {
  data::condition_entry_t entry;
  entry.passive_id = row.id();
  entry.key = row.key();
  entry.passive = row;
  entry.condition = data::find_condition_record(row.id());
  // The found record counts only if it has exactly the requested id. Otherwise the entry stays
  // without one, and has_class and first_condition_flag_10 pass over it.
  if (entry.condition && entry.condition.id() != row.id()) entry.condition = {};
  entry.value = strength;
  // The new grant goes in first and is then compared with the older ones, so granting 5 where the
  // same source already has 7 under this kind leaves just the 7.
  map.emplace(row.kind(), entry);
  keep_strongest(map, row.kind(), row.id());
}

grant_result_t unit_t::grant_passives(std::int32_t object, double level) {
  grant_result_t out;
  // Read before the inserts below change the map. has_rows tells only that the object has passive
  // rows, not that a grant beat an older one.
  data::sorted_ids(out.before, conditions());
  data::record_table_t& table = data::record_table(data::table_id::passive);
  const auto [first, last] = table.equal_range(object);
  data::unit_conditions_t& map = passive_table();
  for (const std::uint8_t* r = first; r != last; r += table.record_size()) {
    out.has_rows = true;
    insert_condition(map, data::passive_record_t(r), level);
  }
  return out;
}

copy_result_t unit_t::copy_conditions_from(unit_t& other, bool class_a, bool class_b) {
  copy_result_t out;
  data::sorted_ids(out.before, conditions());
  // Gathered first and inserted afterwards, because insert_condition may erase entries, which
  // would upset the loop if both units used the same map.
  std::vector<data::condition_entry_t> copied;
  for (const auto& [key, entry] : other.conditions()) {
    if (has_class(entry, class_a, class_b) && entry.passive) copied.push_back(entry);
  }
  data::unit_conditions_t& map = passive_table();
  for (const data::condition_entry_t& entry : copied) {
    insert_condition(map, entry.passive, entry.value);
    // Listed even when this unit already had a stronger grant from that source and the copied one
    // was dropped.
    out.copied.push_back(entry.passive_id);
  }
  std::sort(out.copied.begin(), out.copied.end());
  out.copied.erase(std::unique(out.copied.begin(), out.copied.end()), out.copied.end());
  return out;
}

bool unit_t::lacks_conditions_of(const unit_t& other, bool class_a, bool class_b) const {
  for (const auto& [key, entry] : other.conditions()) {
    // Compared by id alone: a weaker entry of its own still counts as having the condition.
    if (has_class(entry, class_a, class_b) && !has_condition(entry.passive_id)) return true;
  }
  return false;
}

void unit_t::take_conditions_of(unit_t& other) {
  // With one map behind both units there is nothing to take, and passive_table() is not asked for.
  if (&other.conditions() == &conditions()) return;
  // Copied before passive_table() is called, so the source is complete whatever that call does.
  // The assignment replaces the whole map, and the unit's former conditions are gone.
  const data::unit_conditions_t copy = other.conditions();
  passive_table() = copy;
}

data::condition_move_t unit_t::merge_conditions_from(unit_t& other) {
  data::unit_conditions_t& mine = passive_table();
  data::unit_conditions_t& theirs = other.passive_table();
  return data::move_flagged_conditions(mine, theirs, (type & 0x2) != 0);
}

// Returns copies, which stay valid when the map changes later.
std::vector<data::condition_entry_t> unit_t::passive_entries_of(std::int32_t id) const {
  std::vector<data::condition_entry_t> out;
  for (const auto& [key, entry] : conditions()) {
    if (entry.passive_id == id) out.push_back(entry);
  }
  return out;
}

condition_removal_t unit_t::remove_condition(std::int32_t id) {
  condition_removal_t out;
  out.before = condition_ids();
  out.removed = std::erase_if(passive_table(), [id](const auto& entry) { return entry.second.passive_id == id; }) != 0;
  // Caches are dropped only if an entry really left; an id the unit does not have costs no
  // rebuild.
  if (out.removed) invalidate();
  return out;
}

data::condition_change_t unit_t::passives_a() { return data::collect_passives_a(passive_table()); }
data::condition_change_t unit_t::passives_b() { return data::collect_passives_b(passive_table()); }
data::condition_change_t unit_t::passive_entries_24000015() { return data::collect_passive_24000015(passive_table()); }

// The pointer leads into the map itself and must not be used after that entry is erased or the map
// replaced; null means no entry matched.
const data::condition_entry_t* first_condition_flag_10(const data::unit_conditions_t& map) {
  for (const auto& [key, entry] : map) {
    if (entry.condition && (entry.condition.at<std::uint8_t>(43) & 0x10) != 0) return &entry;
  }
  return nullptr;
}

}  // namespace sorvane::battle::unit
