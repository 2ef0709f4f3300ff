// The walks over the proximity-watch list (in list order; entries whose unit is gone are erased as
// the walk meets them): each watched unit (one with passive 91) is registered, and its proximity
// state, read with the force argument, hides it near the player (1) or shows it again after the
// player left (2). Inside an action state 1 goes to the unit's first proximity handler and state 2
// hands the unit's hide handle to the action and clears its hidden mark.
#pragma once

#include <cstdint>
#include <functional>

#include "battle/act/toppable.h"

namespace sorvane::battle::act {
class action_t;
}
namespace sorvane::battle::unit {
class npc_unit_t;
}

namespace sorvane::battle::logic {

// Visits the watched units with the proximity-watch passive in list order, erasing the entries of
// units that are gone; a visitor may add entries, which the walk reaches.
void for_each_watched(const std::function<void(unit::npc_unit_t&)>& visit);

// Hides and shows the watched units with orders.
void refresh_proximity_hiding(act::order_list& orders);
// The same walk inside an action.
void refresh_proximity_release(act::action_t& action);

}  // namespace sorvane::battle::logic
