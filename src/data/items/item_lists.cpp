/*
 * Adds, merges, moves, removes and wears the items of a list. One owner word serves two purposes,
 * the count of a stack and the wearer of a piece of equipment, so code must know which it has
 * before writing it. The checks, such as can_add, can_move_from and equip_check, change nothing;
 * insert_stacked, move_stack, equip and unequip do not ask them, so a caller that needs the answer
 * asks first, while move_admitted asks before each step. The insert, erase and wear paths reset
 * the passive index when passives depend on the change.
 */
#include "data/items/item_lists.h"

#include <algorithm>
#include <set>

#include "data/items/appended_values.h"
#include "data/items/passive_index.h"
#include "data/record_tables.h"
#include "data/state/player_records.h"

namespace sorvane::data {
namespace {

constexpr std::uint8_t always_cursed = 0x04;         // btUnit offset 68
constexpr std::uint8_t lost_on_defeat = 0x01;        // btUnit offset 69
constexpr std::uint8_t passives_by_carrying = 0x40;  // btUnit offset 68

bool in_range(const item_list_t& list, std::size_t index) { return index < list.items.size(); }

std::int32_t record_kind(const item_t& item) { return item.record() ? item.record().kind() : 0; }

bool is_stackable_kind(std::int32_t kind) { return kind == 6 || kind == 10 || kind == 11; }

bool list_is_short(const item_list_t& list) {
  // Compared unsigned, so a limit of -1 counts as 4294967295 and leaves the list practically
  // unlimited.
  return static_cast<std::uint32_t>(list.items.size()) < static_cast<std::uint32_t>(list.limit);
}

// Items whose kind gives its passives by being carried change the player's passives by their count.
void note_carried_change(const item_t& item) {
  if (item.record() && (item.record().flags68() & passives_by_carrying) != 0) reset_passive_index();
}

// Takes one unit out of the element: true when units remain in it.
bool take_one_unit(item_list_t& list, std::size_t index) { return erase_one(list, index, false); }

// Whether pieces of the item join stacks when inserted (insert_stacked's rule).
bool stacks(const item_t& item) { return !item.is_equipment() && item.id() != 0 && item.is_identified(); }

// What the stacks of the list like the item still take.
std::int64_t room_in_stacks(const item_list_t& list, const item_t& item) {
  // Summed in 64 bits, since many stacks with a large maximum could pass the 32-bit range. With a
  // maximum of 99, like stacks of 95 and 99 leave room for 4.
  const std::int64_t max = stack_maximum(item);
  std::int64_t room = 0;
  for (const item_t& element : list.items)
    if (element.same_kind(item) && element.quantity() < max) room += max - element.quantity();
  return room;
}

// The units of an element: a stack's count (a stack of one or none counts one), 1 for a single item.
std::int32_t units_of(const item_t& element) { return element.is_equipment() ? 1 : std::max(element.count(), 1); }

// One step of a move: up to `most` units of the element (one unless its pieces stack, and at most a
// stack's worth, so that the step fills one new place at most) go from `from` into `to` as the copy.
move_result_t move_step(item_list_t& to, item_list_t& from, std::size_t index, item_t copy, std::int64_t most) {
  // Read before anything is erased, because the element may be gone afterwards. For 5 held, a
  // maximum of 99 and a most of 3, the step moves 3 units; a most of 0 still moves one.
  const std::int32_t held = units_of(from.items[index]);
  std::int32_t units = 1;
  if (stacks(copy)) {
    const std::int64_t step = std::min<std::int64_t>({held, stack_maximum(copy), most});
    units = static_cast<std::int32_t>(std::max<std::int64_t>(step, 1));
  }
  move_result_t result;
  // Taking fewer units than were held means the element still stands at the same index, which lets
  // the callers repeat the step with that index.
  result.units_remain = erase_units(from, index, units) < held;
  if (!copy.is_equipment()) copy.set_owner(units);  // a single item's owner word is its wearer
  result.last = insert_stacked(to, copy);
  return result;
}

// The copy of the element that moves: worn equipment taken off its wearer.
item_t moving_copy(const item_t& element) {
  // Only the copy loses its wearer here; the element in the source list keeps it until it is
  // erased.
  item_t copy = element;
  if (copy.is_equipment() && copy.wearer() != 0) {
    copy.set_owner(0);
    reset_passive_index();
  }
  return copy;
}

}  // namespace

// class_bits is the stack maximum for items that stack, while equip_result reads the same field as
// a wear mask for kind 7. An item without a record, or with a value below 1, gets a maximum of 1.
std::int32_t stack_maximum(const item_t& item) {
  if (!item.record()) return 1;
  return std::max(item.record().class_bits(), 1);
}

bool is_worn_cursed(const item_t& item) { return item.is_equipment() && item.wearer() != 0 && item.is_cursed(); }

// Tests validity first, then a free place, then the stacks. It answers for the whole count: a full
// list accepts the item only if its stacks can take all of it.
int can_add(const item_list_t& list, const item_t& item) {
  if (item.id() == 0) return list_code::invalid;
  if (const unit_record_t record = item.record()) {
    const std::int32_t kind = record.kind();
    if (record.id() != item.id()) return list_code::invalid;
    // The item and its record must agree on being equipment, and anything else needs a kind from 6
    // to 11. An item without a record skips these tests.
    if (item.is_equipment() ? !record.is_equipment() : (kind < 6 || kind > 11 || record.is_equipment())) {
      return list_code::invalid;
    }
  }
  if (!item.is_equipment() && item.count() <= 0) return list_code::invalid;
  if (list_is_short(list)) return list_code::accepted;
  if (item.is_equipment() || !item.is_identified()) return list_code::full;
  const std::int64_t max = stack_maximum(item);
  std::int64_t n = item.count();
  for (const item_t& element : list.items) {
    if (!element.same_kind(item)) continue;
    // In a full list with a maximum of 99, stacks of 97 and 98 take 2 and 1, so a count of 3 is
    // accepted and a count of 4 is not.
    const std::int64_t take = std::min(max - element.quantity(), n);
    if (take > 0) {
      n -= take;
      if (n <= 0) return list_code::accepted;
    }
  }
  return list_code::full;
}

// Fills like stacks from the front and appends what is left, returning the index of the last
// element that received units. The list's limit is not tested here.
std::size_t insert_stacked(item_list_t& list, item_t item) {
  note_carried_change(item);
  if (!item.is_equipment() && item.id() != 0 && item.is_identified()) {
    const std::int32_t max = stack_maximum(item);
    std::int32_t remaining = item.count();
    for (std::size_t i = 0; i < list.items.size(); ++i) {
      item_t& element = list.items[i];
      if (!element.same_kind(item)) continue;
      const std::int32_t take = std::min(max - element.quantity(), remaining);
      if (take <= 0) continue;
      element.set_owner(element.count() + take);
      remaining -= take;
      if (remaining <= 0) return i;
    }
    // The rest goes into one new element without being split: 5 units meeting a stack of 97 with a
    // maximum of 99 leave a new stack of 3. pieces_one_insertion_holds tells how many units fit
    // this way.
    item.set_owner(remaining);
  }
  list.items.push_back(item);
  return list.items.size() - 1;
}

std::size_t add_item(item_list_t& list, const item_t& item) {
  item_t copy;
  copy.assign(item);
  return insert_stacked(list, copy);
}

std::int32_t pieces_one_insertion_holds(const item_list_t& list, const item_t& item, std::int64_t wanted) {
  if (!stacks(item)) return 1;
  // A free place adds one stack's worth: room for 4 in the stacks and a maximum of 99 hold 103 of
  // 150 wanted. The answer is at least 1 even when nothing fits, so it does not replace can_add.
  const std::int64_t room = room_in_stacks(list, item) + (list_is_short(list) ? stack_maximum(item) : 0);
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::min(wanted, room), 1, INT32_MAX));
}

// Appends the item as it is: no merging into stacks, no test of the limit and no reset of the
// passive index.
void push_copy(item_list_t& list, const item_t& item) { list.items.push_back(item); }

int remove_result(const item_list_t& list, std::size_t index) {
  if (!in_range(list, index)) return list_code::not_element;
  return is_worn_cursed(list.items[index]) ? list_code::stuck : list_code::accepted;
}

// True means that the element is still there with one unit less. False covers both a removed
// element and an index outside the list.
bool erase_one(item_list_t& list, std::size_t index, bool whole) {
  if (!in_range(list, index)) return false;
  item_t& element = list.items[index];
  note_carried_change(element);
  if (!whole && !element.is_equipment() && element.count() > 1) {
    element.set_owner(element.count() - 1);
    return true;
  }
  // Kept in a variable because the owner may be cleared next and the reference ends with the
  // erase, yet the reset below still depends on it.
  const bool worn = element.is_equipment() && element.wearer() != 0;
  if (worn && !element.is_cursed()) element.set_owner(0);
  list.items.erase(list.items.begin() + static_cast<std::ptrdiff_t>(index));
  // Worn equipment leaving the list, cursed or not, changes what its wearer's passives are.
  if (worn) reset_passive_index();
  return false;
}

// Returns the units really taken: asking for 10 from a stack of 4 removes the element and returns
// 4.
std::int32_t erase_units(item_list_t& list, std::size_t index, std::int32_t count) {
  if (!in_range(list, index) || count < 1) return 0;
  item_t& element = list.items[index];
  const std::int32_t units = units_of(element);
  if (count >= units) {
    erase_one(list, index, true);
    return units;
  }
  note_carried_change(element);
  element.set_owner(element.count() - count);
  return count;
}

int can_move_from(const item_list_t& to, const item_list_t& from, std::size_t index) {
  if (&to == &from) return list_code::same_list;
  if (!in_range(from, index)) return list_code::not_element;
  const item_t& element = from.items[index];
  if (element.is_equipment()) {
    if (const int code = unequip_result(from, index); code != 0) return code;
  }
  if (is_worn_cursed(element)) return list_code::stuck;
  item_t copy = element;
  // Asks about a single unit, so a stack of 50 may start moving when only part of it fits;
  // move_admitted then takes what there is room for.
  if (!copy.is_equipment() && copy.count() >= 1) copy.set_owner(1);
  return can_add(to, copy);
}

move_result_t move_stack(item_list_t& to, item_list_t& from, std::size_t index, bool all) {
  move_result_t result;
  if (&to == &from || !in_range(from, index)) return result;
  // Copied before the loop, since the last step removes the element. Each step takes at least one
  // unit, so the loop ends: 250 units with a maximum of 99 go as 99, 99 and 52.
  const item_t copy = moving_copy(from.items[index]);
  do {
    result = move_step(to, from, index, copy, all ? INT64_MAX : 1);
  } while (result.units_remain && all);
  return result;
}

move_result_t move_admitted(item_list_t& to, item_list_t& from, std::size_t index) {
  move_result_t result;
  if (can_move_from(to, from, index) != list_code::accepted) return result;
  const item_t copy = moving_copy(from.items[index]);
  do {
    // A full list takes what its stacks of the item still hold; a list with a free place a stack.
    const std::int64_t most = list_is_short(to) ? INT64_MAX : room_in_stacks(to, copy);
    // If a full list has room for 4 and the element holds 10, this step moves 4; the question
    // below then answers full and 6 stay behind. Asking again each time is needed because a step
    // can use up the last free place.
    result = move_step(to, from, index, copy, most);
  } while (result.units_remain && can_move_from(to, from, index) == list_code::accepted);
  return result;
}

// Moves single units from the rearmost like stack to the foremost one that is not full, until no
// such pair is left. With a maximum of 10, stacks of 7, 4 and 2 become 10 and 3. The ids in
// finished found no donor and are not searched for again.
void merge_stacks(item_list_t& list) {
  std::set<std::int32_t> finished;
  std::size_t i = 0;
  while (i < list.items.size()) {
    const item_t& current = list.items[i];
    const unit_record_t record = current.record();
    if (!record || current.is_equipment() || current.id() == 0 || !current.is_identified() ||
        current.quantity() >= record.class_bits() || finished.count(current.id()) != 0) {
      ++i;
      continue;
    }
    std::size_t donor = npos;
    // Searching from the back puts the donor behind i, so erasing an emptied donor does not shift
    // the stack being filled.
    for (std::size_t j = list.items.size() - 1; j > i; --j) {
      const item_t& d = list.items[j];
      if (d.id() == current.id() && d.is_identified() && !is_worn_cursed(d) && remove_result(list, j) == 0) {
        donor = j;
        break;
      }
    }
    if (donor == npos) {
      finished.insert(current.id());
      ++i;
      continue;
    }
    // Indexed afresh rather than through current, which is a const reference. One unit is added
    // here and one taken from the donor, so the total stays the same.
    list.items[i].set_owner(list.items[i].count() + 1);
    take_one_unit(list, donor);
    i = 0;
  }
}

// Adds to what the map already holds, so several lists can be counted into one map.
void count_by_item(std::map<std::int32_t, std::int64_t>& out, const item_list_t& list) {
  for (const item_t& item : list.items) out[item.id()] += item.quantity();
}

// Counts in units for stackable kinds and in free places for the rest. With a limit of 10, 8
// elements, a maximum of 99 and one like stack of 90, the room is 2 x 99 + 9 = 207.
std::int64_t free_room(const item_list_t& list, std::int32_t id) {
  const auto size = static_cast<std::uint32_t>(list.items.size());
  const auto limit = static_cast<std::uint32_t>(list.limit);
  const std::int64_t free = size < limit ? std::int64_t{limit} - size : 0;
  const unit_record_t record = find_unit_record(id);
  if (!record || record.id() != id || !is_stackable_kind(record.kind())) return free;
  // Below 1 the maximum counts as 1, as for stacking: a piece always takes a free place.
  const std::int64_t most = std::max(record.class_bits(), 1);
  // At most (2^32 - 1) x (2^31 - 1), below INT64_MAX; each stack then adds less than 2^32.
  std::int64_t room = free * most;
  for (const item_t& item : list.items) {
    if (item.id() != id || item.quantity() >= most) continue;
    const std::int64_t more = most - item.quantity();
    // Compared before adding, so that the sum stops at INT64_MAX instead of overflowing.
    room = room > INT64_MAX - more ? INT64_MAX : room + more;
  }
  return room;
}

std::size_t find_equipment(const item_list_t& list, std::int32_t id, std::int32_t refinement, std::int32_t unit) {
  if (id == 0) return npos;
  const unit_record_t record = find_unit_record(id);
  const bool equipment = record && record.id() == id && record.is_equipment();
  // For anything but equipment, refinement and unit play no part: the smallest identified stack is
  // chosen, the foremost among equals.
  if (!equipment) {
    std::size_t best = npos;
    for (std::size_t i = 0; i < list.items.size(); ++i) {
      const item_t& item = list.items[i];
      if (item.id() != id || !item.is_identified()) continue;
      if (best == npos || item.quantity() < list.items[best].quantity()) best = i;
    }
    return best;
  }
  struct group_t {
    std::size_t index = npos;
    std::int64_t score = 0;
  };
  group_t groups[3];  // not worn, worn by the unit, worn by another unit
  for (std::size_t i = 0; i < list.items.size(); ++i) {
    const item_t& item = list.items[i];
    if (item.id() != id || !item.is_identified() || item.refinement() != refinement) continue;
    // The refinement is the same for each candidate that gets here, so the number of appended
    // values decides within a group; on a tie the earlier piece stays.
    const std::int64_t score = appended_count(item) + static_cast<std::int64_t>(item.refinement());
    group_t& g = groups[item.wearer() == 0 ? 0 : item.wearer() == unit ? 1 : 2];
    if (g.index == npos || score > g.score) g = {i, score};
  }
  // Unworn pieces come first, then those worn by another unit, and the unit's own last.
  for (const int g : {0, 2, 1}) {
    if (groups[g].index != npos) return groups[g].index;
  }
  return npos;
}

std::size_t find_worn(const item_list_t& list, std::int32_t unit, int slot) {
  // A wearer of 0 means not worn, so unit 0 has to be refused or it would match unworn pieces.
  // Slots 0 to 2 stand for kinds 7 to 9.
  if (unit == 0 || slot < 0 || slot > 2) return npos;
  for (std::size_t i = 0; i < list.items.size(); ++i) {
    const item_t& item = list.items[i];
    if (item.is_equipment() && item.wearer() == unit && record_kind(item) == 7 + slot) return i;
  }
  return npos;
}

std::array<std::int32_t, 3> equipment_of(const item_list_t& list, std::int32_t unit) {
  std::array<std::int32_t, 3> ids{};
  if (unit == 0) return ids;
  for (const item_t& item : list.items) {
    const std::int32_t kind = record_kind(item);
    // Kind 7 goes to place 0 and kind 9 to place 2; a place with nothing worn stays 0.
    if (item.is_equipment() && item.wearer() == unit && kind >= 7 && kind <= 9) ids[kind - 7] = item.id();
  }
  return ids;
}

int equip_result(const item_t& item, std::int32_t unit) {
  if (unit == 0) return list_code::no_unit;
  const unit_record_t record = item.record();
  if (item.empty() || !record || !item.is_equipment()) return list_code::invalid;
  switch (record.kind()) {
    case 7: {
      const unit_record_t wearer = find_unit_record(unit);
      if (!wearer || wearer.id() != unit) return list_code::no_unit;
      // On the wearer's record this field is read as a bit mask of the weapon classes it can use:
      // mask 6 accepts class bits 4 and refuses class bits 1.
      const auto mask = wearer.at<std::int32_t>(field_offset(unit_record_t::fields, "price"));
      return (mask & record.class_bits()) != 0 ? list_code::accepted : list_code::not_wearable;
    }
    case 8:
    case 9:
      return list_code::accepted;
    default:
      return list_code::not_wearable;
  }
}

int equip_check(const item_list_t& list, std::size_t index, std::size_t other, std::int32_t unit) {
  if (!in_range(list, index)) return list_code::not_element;
  const item_t& element = list.items[index];
  if (const int code = equip_result(element, unit); code != 0) return code;
  if (is_worn_cursed(element)) return list_code::stuck;
  const std::int32_t kind = record_kind(element);
  for (std::size_t i = 0; i < list.items.size(); ++i) {
    const item_t& item = list.items[i];
    // A cursed piece of the same kind already on the unit blocks the change, except the one at
    // index other, which the caller leaves out of the test.
    if (i != other && item.is_equipment() && record_kind(item) == kind && item.wearer() == unit && item.is_cursed()) {
      return list_code::stuck;
    }
  }
  return list_code::accepted;
}

int equip(item_list_t& list, std::size_t index, std::int32_t unit, bool in_battle, const curse_ward_t& ward) {
  if (!in_range(list, index)) return list_code::invalid;
  const item_t& element = list.items[index];
  const std::int32_t wearer = element.is_equipment() ? element.wearer() : 0;
  if (wearer == unit || !element.is_equipment()) return list_code::invalid;
  const std::int32_t kind = record_kind(element);
  for (std::size_t i = 0; i < list.items.size(); ++i) {
    item_t& item = list.items[i];
    // Takes off what the unit wears of the same kind. Cursed pieces are passed over, which is why
    // equip_check has to be asked beforehand.
    if (i != index && item.is_equipment() && record_kind(item) == kind && item.wearer() == unit && unit != 0 &&
        !item.is_cursed()) {
      item.set_owner(0);
      reset_passive_index();
    }
  }
  return put_on(list.items[index], unit, in_battle, ward);
}

int put_on(item_t& item, std::int32_t unit, bool in_battle, const curse_ward_t& ward) {
  if (!item.is_equipment()) return list_code::invalid;
  // Putting a piece on also identifies it, whether or not a curse takes hold.
  item.set_owner(unit);
  item.set_identified(true);
  const bool kind_cursed = item.record() && (item.record().flags68() & always_cursed) != 0;
  if (in_battle && (item.is_cursed() || kind_cursed)) {
    item.set_flags(item.flags() | item_t::cursed_bit);
    // Reset before the ward is asked, so that a ward reading the passives sees them with this
    // piece worn.
    reset_passive_index();
    if (ward && ward()) {
      item.set_flags(item.flags() & ~item_t::cursed_bit);
      reset_passive_index();
      return list_code::invalid;
    }
    return list_code::cursed;
  }
  // Reached outside battle or for a piece without a curse; outside battle the bit is cleared even
  // for a kind marked always_cursed.
  item.set_flags(item.flags() & ~item_t::cursed_bit);
  reset_passive_index();
  return list_code::invalid;
}

int unequip_result(const item_list_t& list, std::size_t index) {
  if (!in_range(list, index)) return list_code::not_element;
  const item_t& element = list.items[index];
  if (!element.is_equipment()) return list_code::not_wearable;
  return is_worn_cursed(element) ? list_code::stuck : list_code::accepted;
}

// A cursed piece comes off here like any other; the refusal is in unequip_result.
void unequip(item_t& item) {
  if (!item.is_equipment() || item.wearer() == 0) return;
  item.set_owner(0);
  reset_passive_index();
}

bool lose_items(bool all) {
  if (is_sacrifice()) return false;
  const auto lost = [all](const item_t& item) {
    const bool kind_lost = item.record() && (item.record().flags69() & lost_on_defeat) != 0;
    // Unless all is set, equipment that someone wears is kept even if its kind is marked as lost.
    return kind_lost && (all || !item.is_equipment() || item.wearer() == 0);
  };
  // Looks through the read-only view first, so mutable access is requested only when something
  // will be lost.
  const auto& items = belongings().peek().items;
  if (std::none_of(items.begin(), items.end(), lost)) return false;
  item_list_t& list = belongings().get_mutable();
  // Runs from the back, because an erase shifts only the elements behind it, which have been
  // visited already.
  for (std::size_t i = list.items.size(); i-- > 0;) {
    if (lost(list.items[i])) erase_one(list, i, true);
  }
  return true;
}

}  // namespace sorvane::data
