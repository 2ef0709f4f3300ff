#include "data/items/item_prices.h"

#include <algorithm>
#include <cmath>

#include "data/bt_config.h"
#include "data/items/appended_values.h"

namespace sorvane::data {
namespace {

int refine_cap() { return std::max(battle::bt_config_int(9, 99), 0); }

std::vector<std::int32_t>& cost_table() {
  static std::vector<std::int32_t> table;
  return table;
}

// The prices of levels 0 to the cap, computed from the top down.
std::vector<std::int32_t> price_list() {
  const int cap = refine_cap();
  const double top = battle::bt_config_int(10, 999999);
  const double m = battle::bt_config_double(11, 1.0);
  const double add = battle::bt_config_int(12, 100);
  std::vector<std::int32_t> prices(static_cast<std::size_t>(cap) + 1, 0);
  double price = top;
  for (int level = cap; level >= 1; --level) {
    prices[static_cast<std::size_t>(level)] = static_cast<std::int32_t>(price);
    price = std::trunc((price * m + add) / 10.0) * 10.0;
  }
  return prices;
}

std::int32_t truncate_to_int(double value) {
  if (!(value > -2147483648.0)) return INT32_MIN;
  if (value >= 2147483647.0) return INT32_MAX;
  return static_cast<std::int32_t>(value);
}

}  // namespace

std::int32_t refine_price(std::int32_t level) {
  if (level <= 0) return 0;
  if (level >= refine_cap()) return battle::bt_config_int(10, 999999);
  return price_list()[static_cast<std::size_t>(level)];
}

std::int32_t count_rule_t::count(const count_rule_t& rule, std::int32_t level) {
  switch (rule.mode) {
    case 0:
      return std::max(rule.fixed, 1);
    case 1:
      return std::max(truncate_to_int(std::ceil(static_cast<double>(refine_price(level)) * rule.rate)), 1);
    default:
      return 0;
  }
}

const std::vector<std::int32_t>& build_up_cost_table() {
  std::vector<std::int32_t>& table = cost_table();
  if (table.empty()) table = price_list();
  return table;
}

void clear_build_up_cost_table() { cost_table().clear(); }

std::int32_t item_base_value(const unit_record_t& record, const item_t* item) {
  if (!record || record.kind() < 6 || record.kind() > 11) return 0;
  const auto word = static_cast<std::uint32_t>(record.at<std::int32_t>(field_offset(unit_record_t::fields, "price")));
  const std::int32_t unit_price = static_cast<std::int32_t>(word << 11) >> 11;
  double base = 10.0 * unit_price;
  if ((record.kind() == 7 || record.kind() == 8) && item != nullptr && base > 0) {
    if (item->is_equipment() && item->refinement() != 0)
      base = std::trunc((base + refine_price(item->refinement())) / 10.0) * 10.0;
    if (const int c = appended_count(*item); c > 0) {
      base = std::trunc(std::pow(battle::bt_config_double(15, 1.0), c) * base);
    }
  }
  return truncate_to_int(base);
}

std::int32_t item_sell_price(const unit_record_t& record, const item_t* item) {
  const std::int32_t base = item_base_value(record, item);
  if (base <= 0) return 0;
  const bool equipment = record.kind() == 7 || record.kind() == 8;
  const double rate = battle::bt_config_double(equipment ? 13 : 14, 1.0);
  return std::max(truncate_to_int(rate * base), 1);
}

}  // namespace sorvane::data
