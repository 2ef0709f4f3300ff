/*
 * Supplies default steps for noting where units stand before an action use, finding which of them
 * moved, and presenting the moves. The snapshot taken before the use is compared with the battle
 * afterwards, and the resulting units with their old areas feed both the log and the play
 * presentation.
 */
#include "battle/turn/turn_rules.h"

#include "battle/logic/action_use.h"
#include "battle/system/system.h"
#include "battle/turn/moved_units.h"
#include "battle/unit/unit.h"
#include "stratum/grid.h"

namespace sorvane::battle::logic {
namespace {

// The moved units of a use as the movement presentation takes them: by id, each with the cell of the
// area it had.
moved_map_t to_moved_map(const moved_units_t& moved) {
  moved_map_t map;
  for (const auto& [unit, before] : moved)
    if (unit) map.units.emplace(unit->id(), moved_unit_t{unit, stratum::to_grid_no({before.x0, before.y0})});
  return map;
}

}  // namespace

void install_turn_rules() {
  action_use_hooks_t& hooks = action_use_hooks();
  if (!hooks.take_snapshot) {
    hooks.take_snapshot = [](system_t& battle) {
      cell_snapshot_t snapshot;
      for (const auto& [id, unit] : battle.units)
        if (unit) snapshot.emplace(id, unit->area());
      return snapshot;
    };
  }
  if (!hooks.moved_units) {
    hooks.moved_units = [](system_t& battle, const cell_snapshot_t& snapshot) {
      moved_units_t moved;
      for (const auto& [id, before] : snapshot) {
        // The snapshot holds ids, not pointers, so a unit that has left the battle since then is
        // simply not found and drops out here.
        const std::shared_ptr<unit::unit_t> unit = battle.find_unit(id);
        // A unit below 1 HP is left out even if its area changed; the area kept is the old one.
        if (unit && unit->hp() >= 1.0 && !(unit->area() == before)) moved.emplace(unit, before);
      }
      return moved;
    };
  }
  if (!hooks.present_moved_log) {
    hooks.present_moved_log = [](act::action_t& action, const moved_units_t& moved) {
      present_moves_log(action, to_moved_map(moved), 1);
    };
  }
  if (!hooks.present_moved_play) {
    hooks.present_moved_play = [](act::order_list& orders, const moved_units_t& moved) {
      present_moves_play(orders, to_moved_map(moved), 1);
    };
  }
}

}  // namespace sorvane::battle::logic
