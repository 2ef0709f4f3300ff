/*
 * Computes a unit's stats at a level and what its equipment adds to them. Base stats grow level by
 * level from the grow record and are then adjusted by the raised, difficulty and lowered flags.
 * stat_contribution adds an item's parts through the caller's pointers, so add_stat_bonus can
 * gather them in one stats array while stat_summary keeps them apart. sum_equipment_stats runs
 * over the worn pieces first and applies set bonuses last, since these depend on the complete set
 * of worn ids.
 */
#include "data/stats/unit_stats.h"

#include <algorithm>
#include <cmath>

#include "core/little_endian.h"
#include "data/bt_config.h"
#include "data/record_tables.h"

namespace sorvane::data {
namespace {

constexpr std::int32_t set_bonus_kind = 60;
constexpr std::int32_t equipment_amount_kind = 66;

// An item without a record gets kind 0, which matches none of the equipment cases below.
std::int32_t kind_of(const item_t& item) { return item.record() ? item.record().kind() : 0; }

}  // namespace

stats4_t grow_stats(int level, const stats4_t& base, const stats4_t& g1, const stats4_t& g2) {
  stats4_t s = base;
  for (int l = 2; l <= level; ++l) {
    // The growth uses the original base, not the running sum, so it does not compound. With base
    // 100, g1 0.1 and g2 2, level 3 gives 100 + (10 + 4) + (10 + 6) = 130. Levels up to 1 return
    // the base.
    for (int i = 0; i < 4; ++i) s[i] += base[i] * g1[i] + l * g2[i];
  }
  return s;
}

// Reads bytes 8 to 71: four doubles of g1 followed by four of g2, so the record must have at least
// 72 bytes.
grow_t read_grow_record(const std::uint8_t* record) {
  grow_t grow;
  for (std::size_t i = 0; i < 4; ++i) {
    grow.g1[i] = read_le<double>(record + 8 + 8 * i);
    grow.g2[i] = read_le<double>(record + 40 + 8 * i);
  }
  return grow;
}

stats4_t stats_at_level(int level, bool raised, bool difficulty, bool lowered, const stats4_t& base,
                        const std::uint8_t* grow) {
  const auto grown = [&](int l) {
    if (grow == nullptr) return base;
    const grow_t g = read_grow_record(grow);
    return grow_stats(l, base, g.g1, g.g2);
  };
  if (!raised && !difficulty) return grown(level);
  const int d = battle::bt_config_int(95, 0);
  // The condition covers the whole expression before the question mark: a raised unit grows d
  // levels further even when lowered is set.
  const int e = raised || (difficulty && !lowered) ? d : 0;
  stats4_t s = grown(level + e);
  const double f = battle::bt_config_double(97, 1.0);
  const int d2 = difficulty && lowered ? -d : 0;
  // Only stat 0 is scaled, by the whole right-hand side. At level 50 with d = 10 and f = 1,
  // difficulty alone grows the stats to level 60 and multiplies stat 0 by 1.5; difficulty with
  // lowered grows them to level 50 and multiplies it by 1.4.
  s[0] *= f * (static_cast<double>(level + d2) / 100.0) + 1.0;
  return s;
}

stats4_t unit_base_stats(int level, bool raised, bool difficulty, bool lowered, const unit_record_t& unit) {
  if (!unit) return {};
  const stats4_t base{unit.stat(0), unit.stat(1), unit.stat(2), unit.stat(3)};
  return stats_at_level(level, raised, difficulty, lowered, base, find_grow_record(unit.grow_id()));
}

double level_scaled_value(int level, int halvings, double x) {
  double v = std::fabs(x) + 1.0;
  if (level > 1) {
    const std::size_t rows = level_row_count();
    double row = 0.0;
    if (rows > 0) {
      // Levels beyond the table use its last row.
      const auto i = static_cast<std::size_t>(std::clamp<std::int64_t>(level, 0, static_cast<std::int64_t>(rows) - 1));
      row = level_record_t(record_table(table_id::level).record(i)).base();
    }
    // For level 25, x = 100 and a row value of 7 this gives 100 + 100 + 7 = 207; one halving makes
    // 103.5, which is returned as 103.
    v = std::ceil(level * x * 0.04 + x + row);
  }
  if (halvings > 0) v /= std::ldexp(1.0, halvings);
  // A negative x usually makes the sum above negative, and this turns it positive again; whatever
  // is still below 1 becomes 1.
  if (x < 0) v = -v;
  return std::floor(std::max(v, 1.0));
}

double base_value(const item_t& item) {
  const std::int32_t kind = kind_of(item);
  return kind >= 6 && kind <= 8 ? item.record().stat(0) : 0.0;
}

int slot_stat(const item_t& item) {
  switch (kind_of(item)) {
    case 6:
    case 7:
      return item.record().boosts_stat1() ? 1 : 3;
    case 8:
      return 2;
    default:
      return -1;
  }
}

void stat_contribution(const item_t& item, const stat_accumulators_t& acc) {
  const unit_record_t record = item.record();
  std::int32_t kind = kind_of(item);
  if (!record || kind < 6 || kind > 9) return;
  // From here on kind 6 counts as kind 7, including the choice between add and mul below.
  if (kind == 6) kind = 7;
  if (kind == 7 || kind == 8) *acc.slot += base_value(item);
  // The low 16 bits hold one nibble for each of stats 1 to 4 of the record. Bit 3 switches the
  // amount on, bit 2 makes it a fraction of the base stat, and bits 0 and 1 choose the target. A
  // nibble of 0xD with amount 0.1 and base[1] = 200 adds 20 to stat 1.
  const auto descriptor = static_cast<std::uint32_t>(record.grow_id()) & 0xFFFFu;
  float sums[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  for (int n = 0; n < 4; ++n) {
    const std::uint32_t nibble = (descriptor >> (4 * n)) & 0xFu;
    if ((nibble & 0x8u) == 0) continue;
    const std::uint32_t s = nibble & 0x3u;
    float amount = record.stat(1 + n);
    if ((nibble & 0x4u) != 0) amount *= static_cast<float>((*acc.base)[s]);
    sums[s] += amount;
  }
  // The amounts are summed as float first; adding them straight to the doubles would round
  // differently.
  for (int i = 0; i < 4; ++i) (*acc.stats)[i] += sums[i];
  // Kind 9 ends here: it gives only the nibble amounts.
  if (!item.is_equipment() || (kind != 7 && kind != 8)) return;
  // Declared outside the branch because index may point to it until the loop ends.
  passive_index_t own;
  const passive_index_t* index = acc.index;
  if (index == nullptr) {
    own = item_passives(item, 0, true);
    index = &own;
  }
  const bool weapon = kind == 7;
  const auto [first, last] = index->equal_range(equipment_amount_kind);
  for (auto it = first; it != last; ++it) {
    const passive_record_t& r = it->second.first.record;
    const double amount = weapon ? r.add() : r.mul();
    for (unsigned c = 0; c < it->second.second; ++c) *acc.passive_amount += amount;
  }
  if (item.refinement() != 0) *acc.refinement += item.refinement();
}

void add_stat_bonus(const item_t& item, stats4_t& stats, const stats4_t& base, const passive_index_t* index) {
  double scratch = 0.0;
  const int s = slot_stat(item);
  double* slot = s >= 0 ? &stats[static_cast<std::size_t>(s)] : &scratch;
  // Slot, passive amount and refinement share one target, so all three end up in the item's slot
  // stat. An item without such a stat gets scratch, which keeps the pointers valid.
  stat_contribution(item, {slot, &stats, slot, slot, &base, index});
}

stats4_t stat_bonus(const item_t& item, const stats4_t& base) {
  stats4_t out{};
  add_stat_bonus(item, out, base, nullptr);
  return out;
}

stat_summary_t stat_summary(const item_t& item, const stats4_t& base) {
  stat_summary_t summary;
  const int s = slot_stat(item);
  if (s < 0) return summary;
  stats4_t stats{};
  double slot = 0.0;
  stat_contribution(item, {&slot, &stats, &summary.passive_amount, &summary.refinement, &base, nullptr});
  // The stats started at zero and the base value went to the separate slot variable, so this is
  // the nibble part alone.
  summary.slot_modifier = stats[static_cast<std::size_t>(s)];
  summary.base_value = base_value(item);
  return summary;
}

std::int32_t plain_item_param(const item_t& item) {
  const unit_record_t record = item.record();
  if (!record || !record.is_plain_item()) return INT_MIN;
  if (record.at<std::int32_t>(field_offset(unit_record_t::fields, "param_switch")) == 0) return INT_MIN;
  return record.at<std::int32_t>(field_offset(unit_record_t::fields, "param_value"));
}

void for_each_worn_item(const item_list_t& list, std::int32_t unit, const item_t* item, bool swap,
                        const std::function<void(const item_t&)>& fn) {
  if (unit == 0) return;
  const std::int32_t item_kind = item != nullptr ? kind_of(*item) : 0;
  for (const item_t& element : list.items) {
    if (!element.is_equipment() || element.wearer() != unit) continue;
    // The item is recognised by address, so a copy of a list element would not be left out.
    if (item != nullptr && &element == item) continue;
    if (item != nullptr && swap && kind_of(element) == item_kind) continue;
    fn(element);
  }
  // Called once at the end even if the unit already wears the item, because the loop has skipped
  // it.
  if (item != nullptr && swap) fn(*item);
}

stats4_t sum_equipment_stats(const stats4_t& base, std::int32_t unit, const item_list_t& list, const item_t* item,
                             bool swap) {
  stats4_t out{};
  std::array<std::int32_t, 3> worn{};
  passive_counts_t sets;
  for_each_worn_item(list, unit, item, swap, [&](const item_t& element) {
    // Gathered once per piece and used both for its own bonus and for the set passives.
    const passive_index_t index = item_passives(element, 0, true);
    add_stat_bonus(element, out, base, &index);
    merge_passive_counts(sets, set_bonus_kind, index);
    const std::int32_t kind = kind_of(element);
    // Kinds 7, 8 and 9 fill places 0, 1 and 2, which signs_match compares with params 0 to 2. Kind
    // 6 has no place.
    if (kind >= 7 && kind <= 9) worn[static_cast<std::size_t>(kind - 7)] = element.id();
  });
  for (const auto& [data, n] : sets) {
    const passive_record_t r(data);
    if (signs_match(worn, {r.param(0), r.param(1), r.param(2)})) {
      // Set bonuses raise stat 1 only, and from the base, so they do not build on each other. With
      // mul 0.05, add 10, base[1] = 200 and n = 2 the gain is (10 + 10) × 2 = 40.
      out[1] += (static_cast<double>(r.mul()) * base[1] + r.add()) * n;
    }
  }
  return out;
}

bool signs_match(const std::array<std::int32_t, 3>& worn, const std::array<std::int32_t, 3>& conditions) {
  for (std::size_t i = 0; i < 3; ++i) {
    const std::int32_t c = conditions[i];
    if (c > 0 && worn[i] != c) return false;
    // Widened before the negation because -INT_MIN does not fit in 32 bits. Worn {5, 0, 9} meets
    // {5, -3, 0} but not {0, 0, -9}.
    if (c < 0 && worn[i] == -static_cast<std::int64_t>(c)) return false;
  }
  return true;
}

stats4_t add_stats4(const stats4_t& a, const stats4_t& b) {
  return {a[0] + b[0], a[1] + b[1], a[2] + b[2], a[3] + b[3]};
}

}  // namespace sorvane::data
