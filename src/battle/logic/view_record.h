// What one update of the player's view gathers before it is shown: the marker batch of the
// presentation orders (the hide tokens let go, the ids of the objects seen for the markers, the
// objects that went out of view with their hide tokens, and the player's marker state it is compared
// with). The flushes turn the record into orders or into sub-orders of an action, by one algorithm.
#pragma once

#include "battle/act/marker_orders.h"

namespace sorvane::battle::logic {

using marker_state_t = act::marker_state_t;
using hidden_entry_t = act::hide_entry_t;
using scoped_t = act::marker_batch_t;
// The name the order flushes of a rules step give the same record.
using visibility_changes_t = scoped_t;
using view_pushers_t = act::marker_pushers_t;

}  // namespace sorvane::battle::logic
