// The per-turn upkeep of the units on the floor: the player's at the start of its turn (conditions,
// the loss record, trap regrowth, natural changes, DP, the valet gauge, food and the fractional HP),
// and the upkeep of valets and enemies inside the turn (their AI streams, proximity hiding, the
// condition step, natural changes and regeneration, an enemy's disguise). A unit that dies of its
// upkeep departs and is settled.
#pragma once

#include "battle/act/toppable.h"

namespace sorvane::battle {
class system_t;
}
namespace sorvane::battle::unit {
class unit_t;
class player_unit_t;
}  // namespace sorvane::battle::unit

namespace sorvane::battle::logic {

// The player's turn start; the orders to play before the battle waits for input.
act::order_list begin_player_turn(system_t& battle);

// cause: the unit named as the cause of a death (the last actor of the turn), or null.
void player_upkeep(unit::player_unit_t& player, act::order_list& orders, unit::unit_t* cause);
// follow_only: only the natural changes of a valet that follows (flag 0), else its whole upkeep.
void valet_upkeep(unit::unit_t& valet, act::order_list& orders, unit::unit_t* cause, bool follow_only);
void enemy_upkeep(unit::unit_t& enemy, act::order_list& orders, unit::unit_t* cause);
// A valet or enemy slowed by passive 27 in a second cycle: only the harm of the floor object under it
// (no passive rates), then the change applied.
void floor_only_upkeep(unit::unit_t& unit, act::order_list& orders, unit::unit_t* cause);
// An enemy with passive 84: true when the disguise takes its turn.
bool try_disguise(unit::unit_t& enemy, act::order_list& orders, unit::unit_t* cause);

}  // namespace sorvane::battle::logic
