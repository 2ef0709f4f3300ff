// Hands the units an action touched to their follow-up handlers: each npc unit to the npc handler,
// the player (when touched) to the player handler, else, after an npc was handled, the untouched
// player to the follow handler when the caller asks for it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "battle/act/toppable.h"
#include "battle/unit/unit.h"

namespace sorvane::battle::unit {
class player_unit_t;
}

namespace sorvane::battle::logic {

// The touched units in the order of their ids, so that the handlers run in the same order on every
// run (handle addresses differ from run to run), each with the value its handler gets.
struct by_unit_id {
  bool operator()(const std::shared_ptr<unit::unit_t>& a, const std::shared_ptr<unit::unit_t>& b) const {
    if (!a || !b) return !a && b;
    return a->id() < b->id();
  }
};
using touched_map_t = std::map<std::shared_ptr<unit::unit_t>, std::int32_t, by_unit_id>;

class touched_handlers_t {
 public:
  virtual ~touched_handlers_t() = default;
  virtual void npc(act::order_list& list, unit::unit_t& npc, std::int32_t value) const = 0;
  // grid: the grid number of the player's first cell, -1 outside the floor.
  virtual void player(unit::player_unit_t& player, std::int32_t grid, std::int32_t value) const = 0;
  virtual void follow(unit::player_unit_t& player, std::int32_t grid, unit::move_rate_t rate, bool touched) const = 0;
};

// 1 when the player was among the units; else 0, or -1 when npcs were handled, a player exists and
// following was not asked for.
int dispatch_touched_units(const touched_map_t& units, act::order_list& list, bool& touched, bool follow,
                           const touched_handlers_t& handlers);

}  // namespace sorvane::battle::logic
