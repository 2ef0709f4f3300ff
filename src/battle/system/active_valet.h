// The game data's active valet slot kept valid: which valets may be named by it (not on the floor
// alive; a fallen one off the floor is revived to full HP) and the choice of the first valid member
// of the party list when the slot's valet no longer qualifies.
#pragma once

#include <cstdint>

#include "data/records.h"

namespace sorvane::battle {

class system_t;

// The valet's unit record when it may be the active valet; a null view otherwise.
data::unit_record_t valid_valet(system_t& battle, std::int32_t valet_id);

// Keeps the slot's valet while it is valid; else blocks the slot and, unless the floor says
// otherwise (floor_flag), names the first valid member of the party list with its gauge size.
void choose_active_valet(system_t& battle, bool floor_flag);

}  // namespace sorvane::battle
