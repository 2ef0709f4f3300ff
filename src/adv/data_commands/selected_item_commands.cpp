/*
 * Reads, changes and creates the item held by the selection, and answers questions about an item
 * kind from its record. Getters take the item for reading and give zero or an empty string when
 * nothing is selected. Setters test that reading view first and ask for change access only once
 * the arguments pass. Flags words are translated on the way: the appended values live in the
 * item's two slots, while scripts see them as bits. Changes that can affect the belongings'
 * passives end by dropping the passive index.
 */
#include "adv/data_commands/selected_item_commands.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

#include "adv/data_commands/item_selection.h"
#include "core/random/xorshift.h"
#include "data/items/appended_values.h"
#include "data/items/item_lists.h"
#include "data/items/item_names.h"
#include "data/items/passive_index.h"
#include "data/record_tables.h"
#include "data/state/element_routines.h"

namespace sorvane::data::lua {

namespace {

// The id argument that stands for the selected item's kind: 0x80000000 (a script's 2147483648 reads
// as that word).
bool names_selected_kind(std::int32_t id) { return id == INT32_MIN; }
// Bits of the exchanged flags word kept from the item by the setter.
constexpr std::uint32_t kept_flags = 0x0001FD5Fu;
// btUnit flags byte (offset 68): identified from the start, always cursed, two appended slots.
constexpr std::uint8_t known_from_start = 0x01;
constexpr std::uint8_t always_cursed = 0x04;
constexpr std::uint8_t two_slots = 0x08;

// A value and the flags bit that stands for it.
struct value_bit_t {
  std::int32_t value;
  std::uint32_t bit;
};

// The exchanged-word bit of each appended value: value 1 at bit 8, values 3 to 8 at bits 10 to 15,
// value 9 at bit 16 (value 2 has no bit).
constexpr std::array<value_bit_t, 8> value_bits = {{{1, 1u << 8},
                                                    {3, 1u << 10},
                                                    {4, 1u << 11},
                                                    {5, 1u << 12},
                                                    {6, 1u << 13},
                                                    {7, 1u << 14},
                                                    {8, 1u << 15},
                                                    {9, 1u << 16}}};
// The union of the bits in value_bits: 0x100 for bit 8, 0xFC00 for bits 10 to 15 and 0x10000 for
// bit 16. A change to the table must be made here and in kept_flags too.
constexpr std::uint32_t all_value_bits = 0x0001FD00u;

// The kind-2 passive values of a weapon's or protector's own records, with their static-flags bit.
constexpr std::array<value_bit_t, 8> passive_bits = {{{0x24000014, 1u << 9},
                                                      {0x24000001, 1u << 10},
                                                      {0x24000002, 1u << 11},
                                                      {0x24000003, 1u << 12},
                                                      {0x24000004, 1u << 13},
                                                      {0x24000006, 1u << 14},
                                                      {0x24000005, 1u << 15},
                                                      {0x24000008, 1u << 16}}};

// With the selected-kind argument and no selection, the result is an empty record, which the
// callers answer with 0 just like an unknown id.
unit_record_t record_of(std::int32_t id) {
  if (!names_selected_kind(id)) return find_unit_record(id);
  const item_t* item = selected_item();
  return item == nullptr ? unit_record_t{} : item->record();
}

bool is_plain_kind(const unit_record_t& record) { return record.is_plain_item(); }

// The roll's own state, seeded once per run.
Xorshift::xorshift_t<64>& roll_state() {
  // The seeds are constants, so the state starts alike at every program start; here only
  // roll_selected_equipment draws from it.
  static Xorshift::xorshift_t<64> state(0xCBBF7A44u, 0x0139408Du);
  return state;
}

}  // namespace

// A list element counts while its index is still inside the list.
bool has_select_item() { return selected_item() != nullptr; }

void unselect_item() { clear_selection(); }

std::int32_t get_select_item_id() {
  const item_t* item = selected_item();
  return item == nullptr ? 0 : item->id();
}

std::int32_t get_select_item_group() { return selection_group(); }

std::int32_t get_select_item_index() {
  const item_selection_t& s = item_selection();
  // The stored index counts from 0 and scripts count from 1, which leaves 0 free for a detached
  // item, no selection or an index that has fallen outside its list.
  return s.list != nullptr && !s.detached && selected_item() != nullptr ? static_cast<std::int32_t>(s.index) + 1 : 0;
}

std::string get_select_item_short_name() {
  const item_t* item = selected_item();
  return item == nullptr ? std::string() : to_lua_string(name_parts(*item, true));
}

std::string get_select_item_long_name() {
  const item_t* item = selected_item();
  return item == nullptr ? std::string() : to_lua_string(item_name(*item, true));
}

std::int32_t get_select_item_flags() {
  const item_t* item = selected_item();
  if (item == nullptr) return 0;
  item->is_identified();  // an undecided item settles its identification state first
  // Value bits stored in the item's own word are discarded and rebuilt from the slots, so the
  // slots decide. An item holding value 3 shows bit 10, 0x400, whatever its stored word says
  // there.
  std::uint32_t flags = item->flags() & ~all_value_bits;
  for (const value_bit_t& v : value_bits) {
    if (has_appended_value(*item, v.value)) flags |= v.bit;
  }
  return static_cast<std::int32_t>(flags);
}

std::int32_t get_select_item_static_flags(std::int32_t id) {
  const unit_record_t record = record_of(id);
  if (!record) return 0;
  std::uint32_t flags = 0;
  if (record.is_equipment()) flags |= item_t::equipment_bit;
  if ((record.flags68() & known_from_start) != 0) flags |= item_t::identified_state;
  if ((record.flags68() & always_cursed) != 0) flags |= item_t::cursed_bit;
  if (record.kind() == 7 || record.kind() == 8) {
    // The passives come from a temporary item built from the record, so the answer describes the
    // kind and does not include the selected item's appended values.
    const passive_index_t own = record_passives(item_t(record, 2));
    // Bit 8 needs only an entry under 21, whatever its value; the other bits need the particular
    // value under kind 2.
    if (own.count(21) != 0) flags |= 1u << 8;
    for (const value_bit_t& p : passive_bits) {
      if (passive_index_has_value(2, p.value, own)) flags |= p.bit;
    }
  }
  return static_cast<std::int32_t>(flags);
}

std::int32_t get_select_item_type() {
  const item_t* item = selected_item();
  if (item == nullptr) return 0;
  // An item without a record answers 11, which keeps it apart from the 0 for no selection.
  return item->record() ? item->record().kind() : 11;
}

std::int32_t get_select_item_stack_init(std::int32_t id) {
  const unit_record_t record = record_of(id);
  if (!record) return 0;
  // The record's number counts only for plain items. Other kinds answer 1, and 0 is left for a
  // missing record.
  return is_plain_kind(record) ? record.at<std::int32_t>(28) : 1;
}

std::int32_t get_select_item_stack_limit(std::int32_t id) {
  const unit_record_t record = record_of(id);
  if (!record) return 0;
  return is_plain_kind(record) ? record.at<std::int32_t>(24) : 1;
}

std::int32_t get_select_item_appends_limit(std::int32_t id) {
  const unit_record_t record = record_of(id);
  if (!record || !record.is_equipment()) return 0;
  // The limit belongs to the kind; get_select_item_appends counts what the item holds now.
  return (record.flags68() & two_slots) != 0 ? 2 : 1;
}

std::int32_t get_select_item_stack() {
  const item_t* item = selected_item();
  return item == nullptr ? 0 : item->quantity();
}

double get_select_item_rot() {
  const item_t* item = selected_item();
  return item == nullptr || item->is_equipment() ? 0.0 : static_cast<double>(item->real_value());
}

std::int32_t get_select_item_level() {
  const item_t* item = selected_item();
  return item != nullptr && item->is_equipment() ? item->refinement() : 0;
}

std::int32_t get_select_item_owner() {
  const item_t* item = selected_item();
  return item != nullptr && item->is_equipment() ? item->wearer() : 0;
}

std::int32_t get_select_item_appends() {
  const item_t* item = selected_item();
  return item == nullptr ? 0 : appended_value_count(*item);
}

bool set_select_item_stack(std::int32_t count) {
  const item_t* item = selected_item();
  if (item == nullptr || item->is_equipment() || count < 1) return false;
  // With a maximum of 20, a count of 50 is stored as 20. The outer max keeps at least one unit
  // even if the maximum comes out as 0.
  const std::int32_t stored = std::max(1, std::min(count, stack_maximum(*item)));
  // The owner field holds the stack count on items and the wearer on equipment, so equipment has
  // to be refused above or the count would become a wearer id.
  selected_item_for_change()->set_owner(stored);
  return true;
}

bool set_select_item_rot(float rot) {
  const item_t* item = selected_item();
  if (item == nullptr || item->is_equipment() || !(rot >= 0.0f)) return false;  // NaN fails too
  selected_item_for_change()->set_real_value(rot);
  return true;
}

bool set_select_item_level(std::int32_t level) {
  const item_t* item = selected_item();
  if (item == nullptr || !item->is_equipment()) return false;
  selected_item_for_change()->set_refinement(level);
  return true;
}

bool set_select_item_flags(std::int32_t flags_argument) {
  if (selected_item() == nullptr) return false;
  item_t& item = *selected_item_for_change();
  auto flags = static_cast<std::uint32_t>(flags_argument);
  // Taken out of the argument before the merge, so the argument cannot put a curse on something
  // that is not equipment.
  if (!item.is_equipment()) flags &= ~item_t::cursed_bit;
  if (item.is_equipment()) {
    // Both slots are emptied first; otherwise old values would remain beside those the argument
    // asks for. The table is then walked upwards, so value 1 is appended before value 9.
    item.set_appended(0, 0);
    item.set_appended(1, 0);
    for (const value_bit_t& v : value_bits) {
      if ((flags & v.bit) != 0) append_value(item, v.value);
    }
  }
  // The value bits lie inside kept_flags: the argument's copies have already gone into the slots
  // and do not enter the stored word. With item flags 0x41 and argument 0x20400, bit 10 is masked
  // out and bit 17 passes, giving 0x20041.
  const std::uint32_t updated = (item.flags() & kept_flags) | (flags & ~kept_flags);
  item.set_flags(updated);
  if ((updated & item_t::equipment_bit) != 0 && selected_in(belongings())) reset_passive_index();
  return true;
}

bool roll_selected_equipment(std::int32_t floor) {
  const item_t* selected = selected_item();
  if (selected == nullptr || !selected->record()) return false;
  const std::int32_t kind = selected->record().kind();
  // Every refusal comes before the change access, so a false result leaves the item as it was.
  if (kind != 7 && kind != 8) return false;
  const floor_record_t record = find_floor_record(floor);
  if (!record) return false;
  item_t& item = *selected_item_for_change();
  // The extra passive, both slots and the refinement are cleared before the roll, so nothing of
  // them carries over from an earlier roll.
  item.set_flags(item.flags() & ~item_t::extra_passive_bit);
  item.set_appended(0, 0);
  item.set_appended(1, 0);
  item.set_refinement(0);
  roll_equipment(item, record, roll_state());
  // Checked after the roll and only for worn belongings, since unworn pieces, other lists and
  // detached items need no new index here.
  if (selected_in(belongings()) && item.wearer() != 0) reset_passive_index();
  return true;
}

bool make_item(std::int32_t id, std::int32_t stack, std::int32_t level, std::int32_t flags) {
  const unit_record_t record = find_unit_record(id);
  if (!record) {
    clear_selection();
    return false;
  }
  // Bits 3 and 4 of the argument give the mode: 0x08 is 1, 0x10 is 2 and 0x18 is 3. They travel
  // this way because the setter called below keeps those two bits from the item.
  const int mode = static_cast<int>((static_cast<std::uint32_t>(flags) >> 3) & 3u);
  select_detached(record, mode);
  item_t& item = *item_selection().detached;
  if (item.is_equipment()) {
    item.set_refinement(level);
  } else {
    item.set_owner(std::max(stack, 1));  // a stack of no units would be a broken element once added
  }
  // Works on the new item because select_detached has already made it the selection; appended
  // values and curse thus follow the setter's rules.
  set_select_item_flags(flags);
  // Must follow the setter, as it rewrites the state bits of the finished flags word.
  if (mode == 2 && id != 0) item.set_flags((item.flags() & ~item_t::state_mask) | item_t::identified_state);
  return true;
}

}  // namespace sorvane::data::lua
