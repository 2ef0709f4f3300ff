// What the rules remember when a unit changes its cell, and the player's view: the cells a unit
// walked, the room exits the AI follows and wanders by, the explored map, the valets' memory of the
// unit they follow and the aura a unit shows while it stands on a guard object. For the player the
// view is refreshed: in a room the whole room is seen; in a corridor, or with an erratic sight, only
// a radius around the player, shown by a scope overlay whose token the player's record keeps.
// Each step has a play form (orders into a list) and a log form (sub-orders into an action).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "battle/act/toppable.h"
#include "battle/logic/reach.h"
#include "battle/logic/view_record.h"

namespace sorvane::battle::act {
class action_t;
}
namespace sorvane::battle::unit {
class unit_t;
}

namespace sorvane::battle::logic {

class log_t;

// (unit, sight distance, the scope token, entering).
using scope_callback_t = std::function<void(unit::unit_t&, std::int32_t, const std::shared_ptr<std::uint32_t>&, bool)>;
using view_consumer_t = std::function<void(scoped_t&&)>;
using aura_callback_t = std::function<void(bool)>;

// The view refresh of the player standing on the cell with the sight.
void refresh_view(unit::unit_t& player, std::int32_t cell, const sight_t& sight, bool entering, bool force,
                  const scope_callback_t& scope, const view_consumer_t& consumer);
void refresh_view_play(act::order_list& list, unit::unit_t& player, std::int32_t cell, const sight_t& sight,
                       bool entering, bool force);
void refresh_view_log(act::action_t& action, unit::unit_t& player, std::int32_t cell, const sight_t& sight,
                      bool entering, bool force);

// The player's move from one cell to another (equal cells: the view is looked at again).
void note_player_move(unit::unit_t& player, std::int32_t to, std::int32_t from, const sight_t& sight,
                      const aura_callback_t& aura);
void player_moved_play(act::order_list& list, unit::unit_t& player, std::int32_t to, std::int32_t from, bool entering,
                       bool force);
void player_moved_log(act::action_t& action, unit::unit_t& player, std::int32_t to, std::int32_t from);

// Another unit's move; with view the player's view of it is updated.
void note_npc_move(unit::unit_t& unit, std::int32_t to, std::int32_t from, bool view, const view_consumer_t& consumer,
                   const aura_callback_t& aura);
void npc_moved_play(act::order_list& list, unit::unit_t& unit, std::int32_t from, bool view);
void npc_moved_log(act::action_t& action, unit::unit_t& unit, std::int32_t from);

// A unit with passive 79 standing on a guard object (floor object record 1014).
bool stands_on_guard(unit::unit_t& unit);
// The standing aura of a unit with passive 79 on a guard object; true when its state changed.
bool standing_aura(unit::unit_t& unit, log_t& record, const aura_callback_t& aura);
// The standing aura step with the unit's rules record (the AI record of an npc unit, the player
// record of the player, the unit's own record otherwise).
bool with_rules_record(unit::unit_t& unit, const aura_callback_t& aura);
void standing_aura_order(act::order_list& list, unit::unit_t& unit, bool on, bool form);
act::order_list standing_aura_orders(unit::unit_t& unit);
// The unit's standing aura (passive 79) tested again through its rules record, a change shown by
// the action (the follow-up of a robbed player).
void standing_aura_log(act::action_t& action, unit::unit_t& unit);

// The battle scene's first view of the player.
act::order_list first_view(unit::unit_t& player);

}  // namespace sorvane::battle::logic
