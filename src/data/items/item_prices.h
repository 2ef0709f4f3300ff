// Shop values and sell prices of items, and the refinement price table that also prices the
// build-up of valet levels.
#pragma once

#include <cstdint>
#include <vector>

#include "data/records.h"
#include "data/state/item.h"

namespace sorvane::data {

// The most a level above the default may be: the price table holds one entry a level, and each
// price is found from the top level down, so a larger cap would cost its size in memory and time.
inline constexpr int kRefineLevelBound = 9999;
// The largest equipment level: btConfig 9 (default 99), a negative value 0, a value above
// kRefineLevelBound that bound (logged once until the table is cleared).
int refine_level_cap();

// The price of a refinement level (0 for 0 or less; btConfig 10 from the cap on). A price beyond
// the 32-bit range is held at its end.
std::int32_t refine_price(std::int32_t level);
// Built on first use: index 0 holds 0 and index k the price of level k, up to the cap (so the
// table always has an entry).
const std::vector<std::int32_t>& build_up_cost_table();
// Empties the table (btConfig is read again): the next use builds it anew.
void clear_build_up_cost_table();

// The amount rule that effect records carry: mode 0 a fixed amount, mode 1 the refinement price
// of a level times a rate.
struct count_rule_t {
  std::int32_t mode = 0;
  std::int32_t fixed = 0;
  float rate = 0.0f;
  // Mode 0: the fixed amount, at least 1; mode 1: refine_price(level) × rate rounded up, at least
  // 1; any other mode 0.
  static std::int32_t count(const count_rule_t& rule, std::int32_t level);
};

// The shop value of a kind, raised for a refined or appended weapon or protector; 0 outside the
// item kinds 6 to 11.
std::int32_t item_base_value(const unit_record_t& record, const item_t* item);
// The sell price: 0 when the value is not positive, else at least 1.
std::int32_t item_sell_price(const unit_record_t& record, const item_t* item);

}  // namespace sorvane::data
