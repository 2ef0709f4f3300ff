// What the makers and steps of the orders bound to units share: the vector form of a binding and
// the wait of an order's delay.
#pragma once

#include <utility>

#include "battle/act/toppable.h"

namespace sorvane::battle::act {

// The vector form: the single id 0 and the listed units.
inline binding_t listed(unit_ids ids) { return binding_t{0, std::move(ids)}; }

// The prior position, or a wait of the delay (seconds) behind it when the delay is positive.
position_t after_delay(Interface::interface_t& ui, const position_t& prior, double delay);

}  // namespace sorvane::battle::act
