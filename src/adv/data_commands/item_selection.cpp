/*
 * Keeps one program-wide selection and finds the item behind it. Each function here that sets one
 * side, a list position or a detached item, drops the other. The position is a plain index checked
 * against the list's present size at each lookup, so after an erase it may name the element that
 * moved up, or nothing.
 */
#include "adv/data_commands/item_selection.h"

#include "data/state/game_state.h"

namespace sorvane::data::lua {

item_selection_t& item_selection() {
  static item_selection_t selection;
  return selection;
}

void clear_selection() {
  item_selection_t& s = item_selection();
  s.list = nullptr;
  s.index = 0;
  s.detached.reset();
}

void install_selection_reset() { add_reset_hook(reset_step::clear_item_selection, clear_selection); }

void select_element(lazy_items_t& list, std::size_t index) {
  item_selection_t& s = item_selection();
  s.detached.reset();
  // An index outside still drops the former selection, so a failed choice cannot leave the
  // previous item to be changed by the next command.
  if (index < list.peek().items.size()) {
    s.list = &list;
    s.index = index;
  } else {
    s.list = nullptr;
    s.index = 0;
  }
}

void select_detached(unit_record_t record, int mode) {
  item_selection_t& s = item_selection();
  s.list = nullptr;
  s.index = 0;
  s.detached = std::make_unique<item_t>(record, mode);
}

const item_t* selected_item() {
  const item_selection_t& s = item_selection();
  if (s.detached) return s.detached.get();
  if (s.list == nullptr) return nullptr;
  const auto& items = s.list->peek().items;
  return s.index < items.size() ? &items[s.index] : nullptr;
}

item_t* selected_item_for_change() {
  item_selection_t& s = item_selection();
  if (s.detached) return s.detached.get();
  // The bounds test reads through peek, so get_mutable is reached only when there is an element to
  // hand out.
  if (s.list == nullptr || s.index >= s.list->peek().items.size()) return nullptr;
  return &s.list->get_mutable().items[s.index];
}

bool selected_in(const lazy_items_t& list) {
  const item_selection_t& s = item_selection();
  // Lists are compared by address: an equal copy of the list does not count.
  return s.list == &list && !s.detached && s.index < s.list->peek().items.size();
}

int selection_group() {
  const item_selection_t& s = item_selection();
  if (s.detached) return -1;
  if (s.list == nullptr) return 0;
  switch (s.list->which()) {
    case lazy_items_t::which_t::belongings:
      return 1;
    case lazy_items_t::which_t::storage:
      return 2;
    case lazy_items_t::which_t::delivery:
      return 3;
  }
  return 0;
}

}  // namespace sorvane::data::lua
