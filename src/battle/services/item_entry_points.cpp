#include "battle/services/item_entry_points.h"

#include "battle/io/battle_io.h"
#include "battle/unit/lower.h"
#include "battle/unit/unit.h"

namespace sorvane::battle {

bool io_item_check(system_t& battle, std::int32_t index) {
  if (index < 0) return false;
  return io_t::over(battle).item_check_43(static_cast<std::size_t>(index), true);
}

bool io_item_command(system_t& battle, std::int32_t index, prepared_item_action_t& out) {
  if (index < 0) return false;
  io_t::prepared_action_t prepared;
  if (!io_t::over(battle).prepare_item_action(static_cast<std::size_t>(index), -1, prepared)) return false;
  out.user = prepared.user;
  out.thrown = prepared.thrown;
  out.action_skill = prepared.action_skill.data();
  out.item_skill = prepared.item_skill.data();
  out.chain = prepared.presentation;
  return true;
}

}  // namespace sorvane::battle
