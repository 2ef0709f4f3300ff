/*
 * Walks the touched units once in id order, running the npc handler on the spot and keeping the
 * player for after the walk, so the player's handler comes after every npc's. Only when no player
 * was touched does it look one up through the battle of the last npc handled.
 */
#include "battle/logic/touched_units.h"

#include "battle/system/party_queries.h"
#include "battle/unit/npc_unit.h"
#include "battle/unit/player_unit.h"

namespace sorvane::battle::logic {
namespace {

std::int32_t grid_of(const unit::unit_t& unit) { return stratum::to_grid_no({unit.x, unit.z}); }

}  // namespace

int dispatch_touched_units(const touched_map_t& units, act::order_list& list, bool& touched, bool follow,
                           const touched_handlers_t& handlers) {
  unit::player_unit_t* player = nullptr;
  std::int32_t player_value = 0;
  system_t* battle = nullptr;
  for (const auto& [unit, value] : units) {
    if (!unit) continue;
    if (auto* p = dynamic_cast<unit::player_unit_t*>(unit.get())) {
      // Only the first player met counts; a later one is passed over with its value.
      if (!player) {
        player = p;
        player_value = value;
      }
    } else if (dynamic_cast<unit::npc_unit_t*>(unit.get())) {
      handlers.npc(list, *unit, value);
      battle = unit->owner();
      touched = true;
    }
  }
  if (player) {
    handlers.player(*player, grid_of(*player), player_value);
    return 1;
  }
  // Still null when no npc was handled, so there is nothing to follow.
  if (!battle) return 0;
  const auto found = battle::player(*battle);
  if (!found) return 0;
  if (!follow) return -1;
  handlers.follow(*found, grid_of(*found), found->move_rate(), touched);
  return 0;
}

}  // namespace sorvane::battle::logic
