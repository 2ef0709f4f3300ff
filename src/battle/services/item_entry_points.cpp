#include "battle/services/item_entry_points.h"

#include <cstddef>

namespace sorvane::battle {

namespace {

constexpr int any_action = -1;

}  // namespace

// A negative index reads as one past every list, so the query answers false after counting.
bool io_item_check(system_t& battle, std::int32_t index) {
  io_t query = io_t::over(battle);
  return query.item_check_43(static_cast<std::size_t>(index), true);
}

bool io_item_command(system_t& battle, std::int32_t index, io_t::prepared_action_t& out) {
  io_t query = io_t::over(battle);
  return query.prepare_item_action(static_cast<std::size_t>(index), any_action, out);
}

}  // namespace sorvane::battle
