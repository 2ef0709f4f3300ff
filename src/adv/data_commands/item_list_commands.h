// The script commands of the item lists (belongings, storage, delivery box): limits and counts,
// selecting by position, searching, erasing, equipping, adding the selected item to a list and
// moving all belongings into the storage. Result codes are those of the lists' rules; 2 nothing
// selected, 3 a selection outside the required list (or a detached item), 4 an index outside.
#pragma once

#include <cstdint>

#include "data/state/containers.h"

namespace sorvane::data::lua {

// 1-based positions; a negative one counts from the end (-1 the last); 0 or a position outside the
// list clears the selection and gives false.
bool select_in_list(lazy_items_t& list, std::int32_t position);
// False for id 0; whether an element of the list has the id.
bool has_in_list(lazy_items_t& list, std::int32_t id);
bool has_item(std::int32_t id);      // in the belongings
bool has_storage(std::int32_t id);   // in the storage
bool has_delivery(std::int32_t id);  // in the delivery box
// The belongings' and the storage's limits (-1 unlimited).
void set_item_limit(std::int32_t limit);
void set_storage_limit(std::int32_t limit);
// The first element of the same kind as the selected item becomes the selection.
bool find_selected_in(lazy_items_t& list);

int can_erase_item();
// A stack of more than one loses one unit (true, the selection stays); otherwise the element is
// erased (worn equipment taken off, the passive index dropped) and the selection cleared (false).
bool erase_item();
// Up to count units of the id leave the belongings, from the end, unworn elements first; true when
// at least one element left entirely. Clears the selection.
bool erase_items_by_id(std::int32_t id, std::int32_t count);
// Every belonging of a kind that exists only in the dungeon (btUnit flags byte bit 1).
void erase_item_dungeon();
// Unless the latest battle ended by a sacrifice: the belongings lost after a defeat, then the
// selection is cleared.
void lost_item(bool all);

int can_equip(std::int32_t unit);
bool equip_selected(std::int32_t unit);
int can_unequip();
bool unequip_selected();

int can_add_selected(lazy_items_t& target);
// Moves one unit of the selected element (or a copy of the detached item) into the target; the
// element that received it becomes the selection. No room test: scripts ask can_add first.
bool add_selected(lazy_items_t& target);

// 0 when every belonging would fit into the storage (worn uncursed equipment staying behind with
// keep), else the first refusal code of the storage.
int can_all_storage(bool keep);
// Moves the belongings into the storage, last first; with keep, worn uncursed equipment stays and
// is worn again by its wearer. True when the belongings are empty afterwards (or were empty).
bool all_storage(bool keep);

}  // namespace sorvane::data::lua
