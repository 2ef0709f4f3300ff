// The visibility changes one step of the rules gathers (actors to hide, objects to keep until the
// step is shown, the units to show as marked) and the flushes that turn them into orders for a unit.
// The player's record keeps what the markers show; a flush sends the marked set only when it changed
// (or when forced) and remembers what it sent.
#pragma once

#include <cstdint>
#include <memory>

#include "battle/act/toppable.h"
#include "battle/logic/view_record.h"

namespace sorvane::battle::unit {
class unit_t;
}

namespace sorvane::battle::logic {

void flush_visibility_orders(act::order_list& list, gameid::UNIT_ID unit, bool variant, std::int32_t blind, bool force,
                             visibility_changes_t& changes);
// As above, but a blind value is only cleared, with no order.
void flush_visibility_orders_unblind(act::order_list& list, gameid::UNIT_ID unit, bool variant,
                                     visibility_changes_t& changes);

// The aura {2, passive-119 rate} of the unit, bound to the unit twice, shown or taken away (on).
void push_passive119_aura(act::order_list& list, unit::unit_t& unit, bool on);
void push_scope_order(act::order_list& list, gameid::UNIT_ID unit, std::int32_t value, std::weak_ptr<void> target,
                      bool variant);

}  // namespace sorvane::battle::logic
