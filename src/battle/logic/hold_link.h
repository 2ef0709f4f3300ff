// The hold link that condition 0x24000007 makes between two units: the held unit follows its holder
// when the holder moves, into the same place beside it or the nearest free one.
#pragma once

#include <functional>

#include "stratum/grid.h"

namespace sorvane::battle::act {
class action_t;
}
namespace sorvane::battle::unit {
class unit_t;
}

namespace sorvane::battle::logic {

// Moves the unit of a hold link after the other: the held unit wants the holder's cell plus the
// link's offset, else the nearest free neighbour of the holder's cells; moved, its area changes and
// the callback gets the moved unit with its old and new area. False when nothing moved. The link's
// first unit is the holder, its second the held one.
using hold_moved_t = std::function<void(unit::unit_t&, const stratum::cell_rect_t&, const stratum::cell_rect_t&)>;
bool follow_hold(unit::unit_t& unit, const hold_moved_t& moved);

// follow_hold presented in the order: the moved unit's subject (or the order's user record) takes
// the new area; a unit with neither is kept, with the area before its first move and its newest
// area, among the further units placed with the unit that dragged it (or with the user); the moved
// unit joins the displaced units, whose display the turn refreshes after the action.
bool hug_follow(act::action_t& order, unit::unit_t& unit);

}  // namespace sorvane::battle::logic
