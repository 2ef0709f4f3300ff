// The item selection of the script commands: one element of the belongings, the storage or the
// delivery box, or a detached item that lies in no list (made by `_DAT_MakeItem`). Most item
// commands read or change the selected item. It is not saved; the game-data reset clears it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "data/records.h"
#include "data/state/containers.h"
#include "data/state/item.h"

namespace sorvane::data::lua {

struct item_selection_t {
  lazy_items_t* list = nullptr;  // the list holding the selected element, or none
  std::size_t index = 0;
  std::unique_ptr<item_t> detached;
};

item_selection_t& item_selection();
// Drops both the selected list and the detached item.
void clear_selection();
// Has the game-data reset clear the selection (the lists it points into are emptied then). Added
// once at start-up, with the operations of the commands.
void install_selection_reset();
// The list and index become the selection when the index is inside the list; otherwise no list is
// selected. The detached item is deleted in both cases.
void select_element(lazy_items_t& list, std::size_t index);
// A new detached item from the record with the identification mode; no list is selected.
void select_detached(unit_record_t record, int mode);

// The selected item for reading: the detached item, else the element at the index of the selected
// list when it is inside; null otherwise.
const item_t* selected_item();
// The same for a change: a list element is reached through the list's change access.
item_t* selected_item_for_change();
// Whether an element of `list` is selected (the index inside the list).
bool selected_in(const lazy_items_t& list);

// Group number: -1 detached item, 1 belongings, 2 storage, 3 delivery box, 0 nothing.
int selection_group();

}  // namespace sorvane::data::lua
