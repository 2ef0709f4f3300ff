// Unit stats: the four stats of a unit kind at a level from its btUnit and btGrow records, what a
// piece of equipment adds, and what the equipment a unit wears adds up to, set bonuses included.
#pragma once

#include <array>
#include <climits>
#include <cstdint>
#include <functional>

#include "data/items/passive_index.h"
#include "data/records.h"
#include "data/state/containers.h"
#include "data/state/item.h"

namespace sorvane::data {

// stats(l) = stats(l - 1) + base × g1 + l × g2 from stats(1) = base; computed by iteration, so any
// level costs no stack.
stats4_t grow_stats(int level, const stats4_t& base, const stats4_t& g1, const stats4_t& g2);
// The btGrow record's per-level fractions (g1) and amounts (g2).
struct grow_t {
  stats4_t g1{};
  stats4_t g2{};
};
grow_t read_grow_record(const std::uint8_t* record);
stats4_t stats_at_level(int level, bool raised, bool difficulty, bool lowered, const stats4_t& base,
                        const std::uint8_t* grow);
stats4_t unit_base_stats(int level, bool raised, bool difficulty, bool lowered, const unit_record_t& unit);
double level_scaled_value(int level, int halvings, double x);

// The item's base value (btUnit offset 44) for kinds 6, 7 and 8, else 0.
double base_value(const item_t& item);
// The stat an item's base value raises: 3 for weapons of class bit 4, 1 for other weapons and kind
// 6, 2 for protectors, -1 for none.
int slot_stat(const item_t& item);

struct stat_accumulators_t {
  double* slot;
  stats4_t* stats;
  double* passive_amount;
  double* refinement;
  const stats4_t* base;
  const passive_index_t* index;  // null: the item's own passives
};
// What one item adds.
void stat_contribution(const item_t& item, const stat_accumulators_t& acc);
void add_stat_bonus(const item_t& item, stats4_t& stats, const stats4_t& base, const passive_index_t* index);
stats4_t stat_bonus(const item_t& item, const stats4_t& base);
struct stat_summary_t {
  double refinement = 0.0;
  double passive_amount = 0.0;
  double slot_modifier = 0.0;
  double base_value = 0.0;
};
stat_summary_t stat_summary(const item_t& item, const stats4_t& base);
// For plain items whose switch field is not 0 the value field, else INT_MIN.
std::int32_t plain_item_param(const item_t& item);

// The worn equipment of the unit, or with an item, the unit as if wearing it instead of its piece
// of that kind (swap) or as if it were taken off (no swap).
void for_each_worn_item(const item_list_t& list, std::int32_t unit, const item_t* item, bool swap,
                        const std::function<void(const item_t&)>& fn);
stats4_t sum_equipment_stats(const stats4_t& base, std::int32_t unit, const item_list_t& list, const item_t* item,
                             bool swap);
// Each condition c: 0 matches; c > 0 when worn[i] = c; c < 0 when worn[i] ≠ -c.
bool signs_match(const std::array<std::int32_t, 3>& worn, const std::array<std::int32_t, 3>& conditions);
stats4_t add_stats4(const stats4_t& a, const stats4_t& b);

}  // namespace sorvane::data
