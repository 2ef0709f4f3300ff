// Items that rot in the belongings (BTL_RotItems): the player's passive-110 entries name an item,
// what it becomes, and how fast its rot progress grows up to a maximum; an item whose progress
// passes its roll turns into the other item.
#pragma once

namespace sorvane::battle {

class system_t;

// One rot step of the belongings: true when an item rotted (false without a player).
bool rot_items(system_t& battle);

}  // namespace sorvane::battle
