// Hands the units an action touched to their follow-up handlers: each npc unit to the npc handler,
// the player (when touched) to the player handler, else, after an npc was handled, the untouched
// player to the follow handler when the caller asks for it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "battle/act/toppable.h"
#include "battle/unit/unit.h"

namespace sorvane::battle::unit {
class player_unit_t;
}

namespace sorvane::battle::logic {

struct touched_handlers_t {
  std::function<void(act::order_list&, unit::unit_t& npc, std::int32_t value)> npc;
  // grid: the grid number of the player's first cell, -1 outside the floor.
  std::function<void(unit::player_unit_t&, std::int32_t grid, std::int32_t value)> player;
  std::function<void(unit::player_unit_t&, std::int32_t grid, unit::move_rate_t rate, bool touched)> follow;
};

// 1 when the player was among the units; else 0, or -1 when npcs were handled, a player exists and
// following was not asked for.
int dispatch_touched_units(const std::map<std::shared_ptr<unit::unit_t>, std::int32_t>& units, act::order_list& list,
                           bool& touched, bool follow, const touched_handlers_t& handlers);

}  // namespace sorvane::battle::logic
