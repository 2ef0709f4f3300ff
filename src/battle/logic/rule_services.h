// Small services many battle rules share: wrapping a value into a range, trimming names, a unit's
// value in the party order, an enemy's room for counting up its money, the units of a hug reached
// through their weak links, and the latest battle result as the developer console sets it.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>

#include "core/basic_string.h"
#include "data/state/player_records.h"
#include "stratum/grid.h"

namespace sorvane::battle::unit {
class unit_t;
class enemy_unit_t;
}  // namespace sorvane::battle::unit

namespace sorvane::battle::logic {

// The area {a, b, c, d}.
inline stratum::cell_rect_t make_rect(int a, int b, int c, int d) { return {a, b, c, d}; }
// 10 to the power x.
inline double pow10(double x) { return std::pow(10.0, x); }
// The value wrapped into [low, high); high = low (an empty range) gives low.
std::int32_t wrap_into(std::int32_t value, std::int32_t low, std::int32_t high);
// Drops the trailing spaces (single-byte and the CP932 double-byte space) of a text; a text of
// spaces only becomes the empty text.
void trim_right(basic_string_t<char>& text);
// -1 for the player; 0x80000000 for a unit outside the party; else its slot in the battle's order
// map (0x80000000 when absent).
std::int32_t party_order_value(const unit::unit_t& unit);
// 2147483647 minus the money the enemy carries (when it has money and the amount is not negative).
std::int32_t enemy_counter_room(const unit::enemy_unit_t& enemy);

// The second unit of the hug the unit holds; empty without a hug or when that unit is gone.
std::shared_ptr<unit::unit_t> hug_second_unit(const unit::unit_t& unit);
// The first unit of the hug the unit takes part in; empty when the hug or that unit is gone.
std::shared_ptr<unit::unit_t> hug_first_unit(const unit::unit_t& unit);

// The latest battle result, taken for change: what is written into it is saved with the game.
data::latest_result_t& refresh_latest_result();
// Sets the result code (the record's first field) to 1.
void set_result_code_one(data::latest_result_t& record);

}  // namespace sorvane::battle::logic
