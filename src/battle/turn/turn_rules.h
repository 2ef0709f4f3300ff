// Fills the action use's slots for the cells before a use, the units it moved and their movement
// presentation with the turn flow's own (a slot a caller has already filled is kept).
#pragma once

namespace sorvane::battle::logic {

void install_turn_rules();

}  // namespace sorvane::battle::logic
