// Proximity hiding: a watched unit (one with passive 91) hides while the player stands near it and
// shows itself again once the player has left. Hiding holds a hide token (a shared presentation
// object; releasing it shows the actor again); the play forms append orders, the log forms
// sub-orders of the action being composed.
#pragma once

#include <cstdint>
#include <memory>

#include "battle/act/action.h"
#include "battle/act/toppable.h"

namespace sorvane::battle::unit {
class unit_t;
class npc_unit_t;
}  // namespace sorvane::battle::unit

namespace sorvane::battle::logic {

// 0 nothing to do, 1 the player is near (the unit hides), 2 the player left (or force: show it).
std::int32_t proximity_state(unit::npc_unit_t& unit, bool force);
// Hides the unit near the player; the order is made from the other unit when one is given.
void hide_near_player(unit::npc_unit_t& unit, act::order_list& list, const unit::unit_t* other);
// Shows the unit again (with show) or only lets its token go (its discard form with discard).
void show_after_leave(unit::npc_unit_t& unit, act::order_list& list, bool show, bool discard);
void hide_near_player_log(unit::npc_unit_t& unit, act::action_t& action);
void show_after_leave_log(unit::npc_unit_t& unit, act::action_t& action, bool show);
// Watched and hidden near the player.
bool hidden_near_player(const unit::npc_unit_t& unit);
// The token of a unit hidden near the player (made when missing), else empty: the load restores
// hidden actors with it.
std::shared_ptr<void> hide_token_for_load(unit::npc_unit_t& unit);

}  // namespace sorvane::battle::logic
