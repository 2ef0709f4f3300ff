/*
 * Derives refinement prices from btConfig and builds shop values and sell prices on them. Prices
 * are defined from the top level downwards, so both the single lookup and the table run the same
 * walk. The table is kept between calls, while refine_price reads btConfig each time; after
 * btConfig changes the table must be cleared for the two to agree.
 */
#include "data/items/item_prices.h"

#include <algorithm>
#include <cmath>

#include "core/log.h"
#include "data/bt_config.h"
#include "data/items/appended_values.h"

namespace sorvane::data {
namespace {

std::vector<std::int32_t>& cost_table() {
  static std::vector<std::int32_t> table;
  return table;
}

// Whether the bounded cap was logged since the table was last cleared.
bool& cap_logged() {
  static bool logged = false;
  return logged;
}

// Limits are tested before the cast because converting an out-of-range double is undefined. The
// negated comparison also catches NaN, which becomes INT32_MIN.
std::int32_t truncate_to_int(double value) {
  if (!(value > -2147483648.0)) return INT32_MIN;
  if (value >= 2147483647.0) return INT32_MAX;
  return static_cast<std::int32_t>(value);
}

// The prices from the cap down to level `lowest` (at least 1), each handed to `put` (level, price):
// the top level costs btConfig 10, each one below trunc((the next × btConfig 11 + btConfig 12) ÷ 10)
// × 10.
template <class Put>
void walk_prices(int cap, int lowest, Put put) {
  const double m = battle::bt_config_double(11, 1.0);
  const double add = battle::bt_config_int(12, 100);
  double price = battle::bt_config_int(10, 999999);
  for (int level = cap; level >= std::max(lowest, 1); --level) {
    put(level, truncate_to_int(price));
    // The walk continues with the double, not the clamped integer. From 1000 with factor 0.9 and
    // addend 5, the next level down is 905, cut to 900.
    price = std::trunc((price * m + add) / 10.0) * 10.0;
  }
}

}  // namespace

int refine_level_cap() {
  const int cap = battle::bt_config_int(9, 99);
  if (cap <= kRefineLevelBound) return std::max(cap, 0);
  if (!cap_logged()) {
    cap_logged() = true;
    ErrorPrintf("battle\\btConfig: error: the largest equipment level (#9) is %d, above %d; %d is used.", cap,
                kRefineLevelBound, kRefineLevelBound);
  }
  return kRefineLevelBound;
}

std::int32_t refine_price(std::int32_t level) {
  if (level <= 0) return 0;
  const int cap = refine_level_cap();
  if (level >= cap) return battle::bt_config_int(10, 999999);
  std::int32_t found = 0;
  // Each step overwrites the last, so the price left is that of the requested level, where the
  // walk ends.
  walk_prices(cap, level, [&found](int, std::int32_t price) { found = price; });
  return found;
}

std::int32_t count_rule_t::count(const count_rule_t& rule, std::int32_t level) {
  switch (rule.mode) {
    case 0:
      return std::max(rule.fixed, 1);
    case 1:
      // A price of 250 at rate 0.25 is 62.5 and counts as 63.
      return std::max(truncate_to_int(std::ceil(static_cast<double>(refine_price(level)) * rule.rate)), 1);
    default:
      return 0;
  }
}

const std::vector<std::int32_t>& build_up_cost_table() {
  std::vector<std::int32_t>& table = cost_table();
  if (table.empty()) {
    const int cap = refine_level_cap();
    // The walk stops at level 1, so entry 0 keeps this zero.
    table.assign(static_cast<std::size_t>(cap) + 1, 0);
    walk_prices(cap, 1, [&table](int level, std::int32_t price) { table[static_cast<std::size_t>(level)] = price; });
  }
  return table;
}

void clear_build_up_cost_table() {
  // References handed out earlier see the emptied table, so don't index them before the next
  // build.
  cost_table().clear();
  cap_logged() = false;
}

std::int32_t item_base_value(const unit_record_t& record, const item_t* item) {
  if (!record || record.kind() < 6 || record.kind() > 11) return 0;
  const auto word = static_cast<std::uint32_t>(record.at<std::int32_t>(field_offset(unit_record_t::fields, "price")));
  // Keeps the low 21 bits as a signed number: the shift up drops the upper 11 bits and the shift
  // down restores the sign, so 0x1FFFFF becomes -1.
  const std::int32_t unit_price = static_cast<std::int32_t>(word << 11) >> 11;
  double base = 10.0 * unit_price;
  if ((record.kind() == 7 || record.kind() == 8) && item != nullptr && base > 0) {
    if (item->is_equipment() && item->refinement() != 0)
      base = std::trunc((base + refine_price(item->refinement())) / 10.0) * 10.0;
    if (const int c = appended_count(*item); c > 0) {
      // The factor applies once per appended value, after refinement: 1250 with factor 1.5 and two
      // values gives 2812.
      base = std::trunc(std::pow(battle::bt_config_double(15, 1.0), c) * base);
    }
  }
  return truncate_to_int(base);
}

std::int32_t item_sell_price(const unit_record_t& record, const item_t* item) {
  const std::int32_t base = item_base_value(record, item);
  // Also returns for a missing record, before its kind is read below.
  if (base <= 0) return 0;
  const bool equipment = record.kind() == 7 || record.kind() == 8;
  const double rate = battle::bt_config_double(equipment ? 13 : 14, 1.0);
  return std::max(truncate_to_int(rate * base), 1);
}

}  // namespace sorvane::data
