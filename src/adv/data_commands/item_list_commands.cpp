#include "adv/data_commands/item_list_commands.h"

#include <cstddef>
#include <optional>
#include <vector>

#include "adv/data_commands/item_selection.h"
#include "data/items/item_lists.h"
#include "data/items/passive_index.h"
#include "data/state/player_records.h"

namespace sorvane::data::lua {

namespace {

// btUnit flags byte (offset 68) bit 1: the kind exists only in the dungeon.
constexpr std::uint8_t dungeon_only = 0x02;

bool is_worn(const item_t& item) { return item.is_equipment() && item.wearer() != 0; }

// The index of the last element with the id (unworn ones only unless any), or nothing.
std::optional<std::size_t> last_with_id(const item_list_t& list, std::int32_t id, bool any) {
  for (std::size_t i = list.items.size(); i-- > 0;) {
    const item_t& item = list.items[i];
    if (item.id() == id && (any || !is_worn(item))) return i;
  }
  return std::nullopt;
}

// Takes units of the element for as long as some are owed: a stack gives them one by one while it
// holds more than one, then the element leaves and counts as one unit. True when it left.
bool take_units(item_list_t& list, std::size_t index, std::int64_t& owed) {
  item_t& element = list.items[index];
  while (owed > 0 && !element.is_equipment() && element.count() > 1) {
    element.set_owner(element.count() - 1);
    --owed;
  }
  if (owed <= 0) return false;
  erase_one(list, index, true);
  --owed;
  return true;
}

// Units of every element, last first, moved by move_stack into the storage (or into the side list
// for worn uncursed equipment with keep). With a test, each unit is first checked against its
// target and the first refusal ends the walk. Returns that refusal (0 when none).
int move_all(item_list_t& from, item_list_t& storage_list, item_list_t& side, bool keep, bool test) {
  for (std::size_t i = from.items.size(); i-- > 0;) {
    for (;;) {
      if (i >= from.items.size()) break;
      const item_t& element = from.items[i];
      item_list_t& target = keep && is_worn(element) && !element.is_cursed() ? side : storage_list;
      if (test) {
        if (const int code = can_move_from(target, from, i); code != 0) return code;
        // Work on copies: taking a copy off its wearer must not touch the player's passives.
        if (is_worn(from.items[i])) from.items[i].set_owner(0);
      }
      if (!move_stack(target, from, i, false).units_remain) break;
    }
  }
  return 0;
}

struct worn_piece_t {
  std::int32_t id;
  std::int32_t wearer;
  std::int32_t refinement;
  std::int32_t appended1;
  std::int32_t appended2;
};

// The first unworn belonging matching the piece by id and the fields asked for.
std::optional<std::size_t> find_match(const item_list_t& list, const worn_piece_t& piece, bool refinement,
                                      bool appended) {
  for (std::size_t i = 0; i < list.items.size(); ++i) {
    const item_t& item = list.items[i];
    if (item.id() != piece.id || !item.is_equipment() || item.wearer() != 0) continue;
    if (refinement && item.refinement() != piece.refinement) continue;
    if (appended && (item.appended(0) != piece.appended1 || item.appended(1) != piece.appended2)) continue;
    return i;
  }
  return std::nullopt;
}

// The rule's code for the selected list element: 3 for a detached item, 2 with nothing selected.
int selected_element_code(int (*rule)(const item_list_t& list, std::size_t index)) {
  const item_selection_t& s = item_selection();
  if (s.detached) return 3;
  if (s.list == nullptr) return 2;
  return rule(s.list->peek(), s.index);
}

}  // namespace

bool select_in_list(lazy_items_t& list, std::int32_t position) {
  const auto count = static_cast<std::int64_t>(list.peek().items.size());
  const std::int64_t index = position > 0 ? std::int64_t{position} - 1 : count + position;
  if (position == 0 || index < 0 || index >= count) {
    clear_selection();
    return false;
  }
  select_element(list, static_cast<std::size_t>(index));
  return true;
}

bool has_in_list(lazy_items_t& list, std::int32_t id) {
  if (id == 0) return false;
  for (const item_t& item : list.peek().items) {
    if (item.id() == id) return true;
  }
  return false;
}

bool has_item(std::int32_t id) { return has_in_list(belongings(), id); }
bool has_storage(std::int32_t id) { return has_in_list(storage(), id); }
bool has_delivery(std::int32_t id) { return has_in_list(delivery(), id); }

void set_item_limit(std::int32_t limit) { belongings().get_mutable().limit = limit; }
void set_storage_limit(std::int32_t limit) { storage().get_mutable().limit = limit; }

bool find_selected_in(lazy_items_t& list) {
  const item_t* selected = selected_item();
  if (selected != nullptr) {
    const item_t wanted = *selected;  // selecting drops a detached item
    const auto& items = list.peek().items;
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (items[i].same_kind(wanted)) {
        select_element(list, i);
        return true;
      }
    }
  }
  clear_selection();
  return false;
}

int can_erase_item() { return selected_element_code(remove_result); }

bool erase_item() {
  // Only a list element is erased. A detached item, or an index the list has left behind, is refused
  // and the selection dropped: false says the call leaves no selected item behind.
  item_selection_t& s = item_selection();
  if (s.list == nullptr || s.detached || s.index >= s.list->peek().items.size()) {
    clear_selection();
    return false;
  }
  if (erase_one(s.list->get_mutable(), s.index, false)) return true;
  clear_selection();
  return false;
}

bool erase_items_by_id(std::int32_t id, std::int32_t count) {
  // The selection goes whatever happens, also when there is no id or nothing to take.
  clear_selection();
  if (id == 0 || count <= 0) return false;
  if (!has_in_list(belongings(), id)) return false;
  item_list_t& list = belongings().get_mutable();
  std::int64_t owed = count;
  bool left = false;
  for (bool any : {false, true}) {
    while (owed > 0) {
      const std::optional<std::size_t> index = last_with_id(list, id, any);
      if (!index) break;
      left = take_units(list, *index, owed) || left;
    }
  }
  return left;
}

void erase_item_dungeon() {
  std::vector<std::int32_t> ids;
  for (const item_t& item : belongings().peek().items) {
    if (item.record() && (item.record().flags68() & dungeon_only) != 0) ids.push_back(item.id());
  }
  for (const std::int32_t id : ids) erase_items_by_id(id, INT32_MAX);
}

void lost_item(bool all) {
  if (is_sacrifice()) return;
  lose_items(all);
  clear_selection();
}

int can_equip(std::int32_t unit) {
  const item_selection_t& s = item_selection();
  if (!s.detached && s.list == nullptr) return 2;
  if (s.detached || s.list != &belongings()) return 3;
  const item_list_t& list = belongings().peek();
  if (s.index >= list.items.size()) return 4;
  return equip_check(list, s.index, s.index, unit);
}

bool equip_selected(std::int32_t unit) {
  if (!selected_in(belongings())) return false;
  equip(belongings().get_mutable(), item_selection().index, unit, false, {});
  return true;
}

int can_unequip() { return selected_element_code(unequip_result); }

bool unequip_selected() {
  const item_selection_t& s = item_selection();
  if (s.list == nullptr || s.detached) return false;
  // A selection whose index the list has left behind holds no element.
  const item_t* item = selected_item();
  if (item == nullptr) return false;
  if (is_worn(*item)) unequip(*selected_item_for_change());
  return true;
}

int can_add_selected(lazy_items_t& target) {
  const item_selection_t& s = item_selection();
  if (s.detached) return is_worn(*s.detached) ? 1 : can_add(target.peek(), *s.detached);
  if (s.list == nullptr) return 2;
  if (s.list == &target) return list_code::same_list;
  return can_move_from(target.peek(), s.list->peek(), s.index);
}

bool add_selected(lazy_items_t& target) {
  item_selection_t& s = item_selection();
  std::size_t received = npos;
  if (s.detached) {
    received = add_item(target.get_mutable(), *s.detached);
  } else if (s.list != nullptr && s.list != &target && s.index < s.list->peek().items.size()) {
    received = move_stack(target.get_mutable(), s.list->get_mutable(), s.index, false).last;
  } else {
    return false;
  }
  select_element(target, received);
  return true;
}

int can_all_storage(bool keep) {
  const item_list_t& items = belongings().peek();
  if (items.items.empty()) return 0;
  item_list_t from = items;
  item_list_t storage_copy = storage().peek();
  item_list_t side;
  return move_all(from, storage_copy, side, keep, true);
}

bool all_storage(bool keep) {
  if (belongings().peek().items.empty()) return true;
  std::vector<worn_piece_t> pieces;
  if (keep) {
    for (const item_t& item : belongings().peek().items) {
      if (is_worn(item) && !item.is_cursed()) {
        pieces.push_back({item.id(), item.wearer(), item.refinement(), item.appended(0), item.appended(1)});
      }
    }
  }
  item_list_t& from = belongings().get_mutable();
  item_list_t& storage_list = storage().get_mutable();
  item_list_t side;
  move_all(from, storage_list, side, keep, false);
  const bool emptied = from.items.empty();

  // The side list goes back: into the belongings, what is left into the storage, then the delivery box.
  for (item_list_t* target : {&from, &storage_list}) {
    while (!side.items.empty() && can_move_from(*target, side, 0) == 0) move_stack(*target, side, 0, true);
  }
  if (!side.items.empty()) {
    item_list_t& box = delivery().get_mutable();
    while (!side.items.empty()) move_stack(box, side, 0, true);
  }

  // Each piece is worn again: the same id, refinement and appended values first, then looser matches.
  const struct {
    bool refinement;
    bool appended;
  } passes[] = {{true, true}, {false, true}, {true, false}, {false, true}};
  for (const auto& pass : passes) {
    for (auto it = pieces.begin(); it != pieces.end();) {
      if (const auto index = find_match(from, *it, pass.refinement, pass.appended)) {
        equip(from, *index, it->wearer, false, {});
        it = pieces.erase(it);
      } else {
        ++it;
      }
    }
  }
  clear_selection();
  return emptied;
}

}  // namespace sorvane::data::lua
