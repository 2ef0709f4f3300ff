/*
 * Makes, saves, compares and identifies single items. The equipment bit decides how the payload
 * words are read: wearer, refinement and two appended values for equipment, a count and a real
 * value for other items. The identification state sits in the flags and may stay undecided until
 * is_identified() or decide_identified() settles it; since the comparisons include the flags,
 * settling it can change their result. identify_item_kind() records a kind as known and updates
 * the belongings to match.
 */
#include "data/state/item.h"

#include <algorithm>
#include <tuple>

#include "data/bt_config.h"
#include "data/record_tables.h"
#include "data/state/battle_side.h"
#include "data/state/containers.h"
#include "data/state/dungeon.h"
#include "data/weighted_pick.h"

namespace sorvane::data {
namespace {

constexpr std::uint8_t known_from_start = 0x1;
constexpr std::uint8_t always_cursed = 0x4;

bool known_kind(const unit_record_t& record) { return record && (record.flags68() & known_from_start) != 0; }

}  // namespace

// A null record gives id 0, no flags and a count of 1, so compare() tells it from item_t{}, whose
// count is 0.
item_t::item_t(unit_record_t record, int mode) : id_(record ? record.id() : 0), record_(record) {
  if (record && record.is_equipment()) flags_ |= equipment_bit;
  if (id_ != 0 && mode >= 2) flags_ |= identified_state;
  if (id_ != 0 && mode == 1) flags_ |= unidentified_state;
  if (!is_equipment()) word4_ = 1;
}

bool item_t::is_identified() const {
  if (id_ == 0) return false;
  // Writes the decision into the mutable flags, so a const call can turn 0x1 into 0x9 or 0x11, and
  // later calls keep that answer.
  if (state() == 0) flags_ |= known_kind(record_) ? identified_state : unidentified_state;
  return state() >= 2;
}

void item_t::set_identified(bool identified) {
  if (id_ == 0) return;
  // The old state is cleared first so that the two state bits are not both set: 0x29 becomes 0x31
  // when identified.
  flags_ = (flags_ & ~state_mask) | (identified ? identified_state : unidentified_state);
}

void item_t::decide_identified(Xorshift::xorshift_t<64>& rng) {
  // This rule and the curse rule come before the state test, so they overrule a state already set;
  // the rules below settle only undecided items.
  if (known_kind(record_)) {
    set_identified(true);
    return;
  }
  if (is_cursed() || (record_ && (record_.flags68() & always_cursed) != 0)) {
    set_identified(false);
    return;
  }
  if (state() != 0) return;
  if (!battle_running()) {
    set_identified(true);
    return;
  }
  const kind_map_t& knowledge = dungeon_knowledge().get();
  // Only the two known states decide; any other value leaves it to the chance.
  if (auto it = knowledge.find(id_); it != knowledge.end() && (it->second == 1 || it->second == 2)) {
    set_identified(it->second == 2);
    return;
  }
  set_identified(chance_from_rng(rng, battle::bt_config_double(is_equipment() ? 36 : 37, 0.0)));
}

void item_t::assign(const item_t& other) {
  if (this == &other) return;
  id_ = other.id_;
  record_ = other.record_;
  flags_ = other.flags_;
  word4_ = other.word4_;
  word5_ = other.word5_;
  // When other is a stack, the target keeps its old appended values; encode() and the comparisons
  // skip them without the equipment bit.
  if (other.is_equipment()) {
    append1_ = other.append1_;
    append2_ = other.append2_;
  }
}

void item_t::encode(vdl::writer_t& array) const {
  array.put_int(id_);
  if (is_equipment()) {
    const bool appended = append1_ != 0 || append2_ != 0;
    // 0xB9 keeps the low byte except the three presence markers, which are set afresh. Flags 0x11
    // with refinement 3 and the rest 0 are written as 0x15 followed by 3; decode() takes the
    // values in this same order.
    const std::uint32_t low = (flags_ & 0xB9u) | (word4_ != 0 ? has_wearer_bit : 0) |
                              (word5_ != 0 ? has_refinement_bit : 0) | (appended ? has_appended_bit : 0);
    array.put_uint((flags_ & ~0xFFu) | low);
    if (word4_ != 0) array.put_int(word4_);
    if (word5_ != 0) array.put_int(refinement());
    if (appended) {
      array.put_int(append1_);
      array.put_int(append2_);
    }
    return;
  }
  array.put_uint(flags_);
  array.put_int(word4_);
  if (real_value() != 0.0f) array.put_float(real_value());
}

bool item_t::decode(const vdl::node_t& array) {
  const auto elements = array.elements();
  std::size_t next = 2;
  bool complete = elements.size() >= 2;
  const auto take = [&]() -> const vdl::node_t& {
    if (next >= elements.size()) complete = false;
    return array[next++];
  };
  *this = item_t{};
  id_ = array[0].value().get_int(0);
  flags_ = array[1].value().get_uint(0);
  record_ = find_unit_record(id_);
  if (is_equipment()) {
    if (flags_ & has_wearer_bit) word4_ = take().value().get_int(0);
    if (flags_ & has_refinement_bit) word5_ = static_cast<std::uint32_t>(take().value().get_int(0));
    if (flags_ & has_appended_bit) {
      append1_ = take().value().get_int(0);
      append2_ = take().value().get_int(0);
    }
    // The markers must be gone from memory, or equal items would differ in flags_.
    flags_ &= ~(has_wearer_bit | has_refinement_bit | has_appended_bit);
  } else {
    word4_ = take().value().get_int(0);
    // encode() leaves out a zero real value, so its absence is accepted, while a missing count
    // makes the result false.
    if (next < elements.size()) set_real_value(take().value().get_float(0.0f));
  }
  return complete;
}

bool item_t::same_kind(const item_t& other) const {
  if (id_ != other.id_ || flags_ != other.flags_) return false;
  if (!is_equipment()) return true;
  return word5_ == other.word5_ && append1_ == other.append1_ && append2_ == other.append2_;
}

bool item_t::compare(const item_t& other) const {
  if (id_ != other.id_ || flags_ != other.flags_) return false;
  if (is_equipment()) {
    return word4_ == other.word4_ && word5_ == other.word5_ && append1_ == other.append1_ && append2_ == other.append2_;
  }
  return word4_ == other.word4_ && real_value() == other.real_value();
}

bool item_t::less(const item_t& other) const {
  if (id_ != other.id_) return id_ < other.id_;
  if (flags_ != other.flags_) return flags_ < other.flags_;
  // Equal flags mean both items share the equipment bit. The refinement is compared signed: as the
  // raw unsigned word, -1 would sort after 0.
  if (is_equipment()) {
    return std::make_tuple(refinement(), append1_, append2_, word4_) <
           std::make_tuple(other.refinement(), other.append1_, other.append2_, other.word4_);
  }
  if (word4_ != other.word4_) return word4_ < other.word4_;
  return real_value() < other.real_value();
}

void identify_item_kind(std::int32_t id) {
  if (id == 0) return;
  lazy_kind_map_t& knowledge = dungeon_knowledge();
  const kind_map_t& map = knowledge.get();
  if (auto it = map.find(id); it == map.end() || it->second != 2) {
    knowledge.get_mutable()[id] = 2;
    dungeon().mark_changed();
  }
  lazy_items_t& list = belongings();
  // Looks before asking for the mutable list, so belongings without this kind stay untouched.
  const auto& items = list.peek().items;
  const bool any = std::any_of(items.begin(), items.end(), [id](const item_t& item) { return item.id() == id; });
  if (!any) return;
  for (item_t& item : list.get_mutable().items) {
    if (item.id() == id) item.set_identified(true);
  }
}

}  // namespace sorvane::data
