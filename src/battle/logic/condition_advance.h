// A unit's conditions moved one turn on (unit slot 33): the shared step of valets and enemies, and
// the player's, which is also the floor clock (the danger counter, the trap countdowns and the
// global conditions advance once per player turn). And the recomputed unit-state marker word of the
// battle.
#pragma once

#include <memory>

#include "battle/unit/advance_result.h"

namespace sorvane::battle::unit {
class unit_t;
}

namespace sorvane::battle::logic {

// The condition advance of a valet or an enemy.
std::unique_ptr<unit::advance_conditions_result_ex> advance_npc_conditions(unit::unit_t& unit);
// The player's: its conditions, then the floor's clocks.
std::unique_ptr<unit::advance_conditions_result_ex> advance_player_conditions(unit::unit_t& player);

// The unit's marker bits into marker word 3 of the battle, presented at once when the combined
// word changed.
void update_markers(unit::unit_t& unit);

// The condition advance of any unit: the player's or a valet's or an enemy's.
std::unique_ptr<unit::advance_conditions_result_t> advance_conditions_of(unit::unit_t& unit);

}  // namespace sorvane::battle::logic
