#include "battle/services/item_entry_points.h"

#include "battle/io/battle_io.h"
#include "battle/unit/lower.h"
#include "battle/unit/unit.h"

namespace sorvane::battle {

// Each asks one query object made over the battle (making it counts one action serial), whatever
// the index.
bool io_item_check(system_t& battle, std::int32_t index) {
  io_t io = io_t::over(battle);
  return index >= 0 && io.item_check_43(static_cast<std::size_t>(index), true);
}

bool io_item_command(system_t& battle, std::int32_t index, prepared_item_action_t& out) {
  io_t io = io_t::over(battle);
  io_t::prepared_action_t prepared;
  if (index < 0 || !io.prepare_item_action(static_cast<std::size_t>(index), -1, prepared)) return false;
  out.user = prepared.user;
  out.thrown = prepared.thrown;
  out.action_skill = prepared.action_skill.data();
  out.item_skill = prepared.item_skill.data();
  out.chain = prepared.presentation;
  return true;
}

}  // namespace sorvane::battle
