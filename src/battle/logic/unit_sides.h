// A unit's side bytes: the low byte of its type holds the sides it belongs to, the next byte the
// sides it is hostile to (zero for the party and its allies).
#pragma once

#include <cstdint>

#include "battle/unit/unit.h"

namespace sorvane::battle::logic {

inline std::uint32_t ally_flags(const unit::unit_t& unit) { return unit.type & 0xFFu; }
inline std::uint32_t enemy_flags(const unit::unit_t& unit) { return (unit.type >> 8) & 0xFFu; }

}  // namespace sorvane::battle::logic
