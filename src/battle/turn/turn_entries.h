// The turn entries: one player command wrapped into the callable of the player's own action and
// handed to run_turn, which plays the whole game turn around it (the other units' phases, upkeep,
// floor events) and fills the turn's order list. Every entry adds one to the action serial, and an
// entry that hands over to another adds one more: an attack through the action entry to the use adds
// three.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "battle/act/action.h"
#include "battle/act/toppable.h"

namespace sorvane::battle::unit {
class unit_t;
}

namespace sorvane::battle::logic {

class context_t;

// What the player's action did to the player's own weapon: 1 it was knocked away (the turn then
// carries out the flick right after the action).
enum FLICK_WEAPON : std::int32_t { flick_none = 0, flick_knocked = 1 };

// The player's action of one turn: appends its orders, may leave its presentation action (into which
// the turn folds the moves that follow), may report a flicked weapon; true when the player really
// acted. An empty callable means no player action.
using player_action_t =
    std::function<bool(act::order_list& orders, std::shared_ptr<act::action_t>& action, FLICK_WEAPON& flick)>;

// The whole turn around the player's action (hold: the player record's turn_log_flag as the caller
// read it; catch_up: an automatic pass that only brings `turn` level with `step`).
void run_turn(act::order_list& out, unit::unit_t& actor, const player_action_t& action, bool hold, bool catch_up);

void run_turn_pass(act::order_list& out, unit::unit_t& unit, bool hold, bool catch_up);
// Directions 0 to 8 step the unit (8 moves it by nothing); larger values do nothing; a full turn
// follows in every case.
void run_turn_move(act::order_list& out, unit::unit_t& unit, bool hold, std::int32_t direction);
void run_turn_still(act::order_list& out, unit::unit_t& unit, bool hold, std::int32_t direction);
void run_turn_use(act::order_list& out, unit::unit_t& unit, bool hold, context_t& context);
// The action used twice in one turn (the basic attack's two hits relabelled for their presentation).
void run_turn_use_twice(act::order_list& out, unit::unit_t& unit, bool hold, context_t& context);
// The turn with the plain or the double use by the action's record; a context without a record does
// nothing. One step of the action serial, as every entry.
void run_turn_action(act::order_list& out, unit::unit_t& unit, bool hold, context_t& context);
// The unit's basic attack (its attack override's record) through run_turn_action, or nothing
// without one.
void run_turn_attack(act::order_list& out, unit::unit_t& unit, bool hold);

// The presentation kinds of the basic attack's two hits of a double use.
inline constexpr std::int32_t double_first_evaded = 0x23020000;
inline constexpr std::int32_t double_first = 0x23020001;
inline constexpr std::int32_t double_second = 0x23020002;

// The callable of the double use (shared by run_turn_use_twice and its tests).
player_action_t use_twice_action(unit::unit_t& unit, context_t& context);

}  // namespace sorvane::battle::logic
