// Small facts about units that the enemy's and the valet's turns both ask: a byte of the current
// record and the room a unit stands in (the sight record is reach.h's sight_of).
#pragma once

#include <cstddef>
#include <cstdint>

#include "battle/logic/placement.h"
#include "battle/logic/reach.h"
#include "battle/unit/unit.h"

namespace sorvane::battle::logic {

// A byte of the unit's current record (0 without one).
inline std::uint8_t record_byte_of(const unit::unit_t& unit, std::size_t at) {
  const data::unit_record_t record = unit.record();
  return record ? record.at<std::uint8_t>(at) : 0;
}

// The room of the unit's top-left cell, -1 in a corridor or outside the floor.
inline int room_of_unit(const unit::unit_t& unit) { return room_index_of(floor_of(*unit.owner()), {unit.x, unit.z}); }

}  // namespace sorvane::battle::logic
