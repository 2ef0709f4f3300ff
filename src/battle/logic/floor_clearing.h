// Taking things off the floor wholesale: every trap of kind 4 (after a defeat that ends the floor's
// traps), and the whole floor cleared of enemies and those traps at once (the developer console).
// Both change only the battle state and return what the presentation must show.
#pragma once

#include <cstdint>
#include <vector>

#include "battle/act/toppable.h"

namespace sorvane::battle {
class system_t;
}

namespace sorvane::battle::logic {

// The ids of the floor objects of base-record kind 4 taken out of the lower index, in index order.
std::vector<std::int32_t> take_traps(system_t& battle);
// The same, each removal's actor deleted by an order.
void clear_traps_play(system_t& battle, act::order_list& list);
// Every enemy defeated (bosses last, with reason 0; the others with reason 5) and the traps taken.
act::order_list clear_floor(system_t& battle);

}  // namespace sorvane::battle::logic
