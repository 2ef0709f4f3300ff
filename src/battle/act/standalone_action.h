// One use of a motion by a unit on itself, shown outside a run of orders: the battle scene shows
// its item and skill handling with it.
#pragma once

#include <cstdint>

#include "battle/act/toppable.h"

namespace sorvane::Interface {
class interface_t;
}
namespace sorvane::battle::unit {
class unit_t;
}

namespace sorvane::battle::act {

// A single use (flags 3) of an all-zero skill whose one target, the unit itself, was hit, composed
// in a run of its own; `at` gets the position at which the presentation ends.
void present_standalone_action(position_t& at, Interface::interface_t& ui, std::int32_t motion_id, unit::unit_t& unit);

}  // namespace sorvane::battle::act
