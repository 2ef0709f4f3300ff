// The battle's set-up script functions: the floor's initial enemies, stops, traps and items, the
// drop and spawn switches, an item of the menus laid on the floor, the actor preload and the few
// floor questions a set-up script asks (room size, the direction toward the player, whether enemies
// stay). Each needs a running battle and answers false, 0 or nothing without one.
#pragma once

#include <cstdint>

namespace sorvane::battle {

// Places the item selected in the item menus at or next to the script cell, unappraised; the item
// stays in its list. False without a selection, a unit record or a free cell.
bool add_select_item(std::int32_t x, std::int32_t z);
// The direction (0-7) from an object of the record at the script cell toward the player's centre;
// 4 without a battle or player, -1 when both centres meet.
std::int32_t opposite_dir(std::int32_t x, std::int32_t z, std::int32_t record_id);
// Prepares the actor of a unit record ahead of its first appearance.
void preload_unit(std::int32_t record_id);

void fill_setup_operations();

}  // namespace sorvane::battle
