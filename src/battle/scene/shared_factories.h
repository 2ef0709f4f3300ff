// Makers of the small shared objects the battle scene and the key table hand around: a sharing
// entry of two key bindings and the scene's four-slot array (a unit's logic record is
// logic::make_log_record).
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "battle/keys/overlapable.h"

namespace sorvane::battle {

// A sharing entry on the code, idle.
std::shared_ptr<data::overlapable_t::overlap_t> make_overlap(std::int16_t code);
// Four empty slots.
std::shared_ptr<std::array<std::shared_ptr<void>, 4>> make_slot_array();

}  // namespace sorvane::battle
