/*
 * Condenses two bits of a unit's type word into one small number.
 */
#include "battle/act/record_functions.h"

#include "battle/unit/unit.h"

namespace sorvane::battle::act {

std::int32_t unit_flag_pair(const unit::unit_t& unit) {
  const std::uint32_t flags = unit.type & 0xFFu;
  // For example, type 0x120 is masked to 0x20 and gives 2.
  return ((flags & 0x10u) != 0 ? 1 : 0) | ((flags & 0x20u) != 0 ? 2 : 0);
}

}  // namespace sorvane::battle::act
