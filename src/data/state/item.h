// The item value: one item instance in a list, on a floor, in a unit's hands, in a shop or a menu.
// Seven 32-bit words: the kind's btUnit id, the flags (equipment, identification state, curse, ...),
// the wearer or stack count, the refinement or a real value, and two appended values; the kind's
// record is resolved from the id and cached.
#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>

#include "core/random/xorshift.h"
#include "data/records.h"
#include "vlib/vdl_node.h"
#include "vlib/vdl_writer.h"

namespace sorvane::data {

// The placeholders of a battle message as the item needs them: `fill` puts a text, in a colour
// markup (empty: none), into a placeholder slot (0 to 7; slot 2 is the item placeholder).
class message_slots_t {
 public:
  static constexpr int item_slot = 2;
  virtual ~message_slots_t() = default;
  virtual void fill(int slot, std::string_view text, std::string_view colour) = 0;
};

class item_t {
 public:
  // Flag bits.
  static constexpr std::uint32_t equipment_bit = 0x1;
  static constexpr std::uint32_t state_mask = 0x18;  // 0 undecided, 8 unidentified, 16 identified
  static constexpr std::uint32_t unidentified_state = 0x8;
  static constexpr std::uint32_t identified_state = 0x10;
  static constexpr std::uint32_t cursed_bit = 0x20;
  static constexpr std::uint32_t extra_passive_bit = 0x200;
  // Presence markers of the encoded flags word only (always clear in memory).
  static constexpr std::uint32_t has_wearer_bit = 0x2;
  static constexpr std::uint32_t has_refinement_bit = 0x4;
  static constexpr std::uint32_t has_appended_bit = 0x40;

  // The empty item (id 0).
  item_t() = default;
  // Mode 2 or more: identified; 1: unidentified; 0: decided on first need. Equipment (kinds 7 to 9)
  // starts unworn with no appended values, other items with a count of 1.
  item_t(unit_record_t record, int mode);

  std::int32_t id() const { return id_; }
  unit_record_t record() const { return record_; }
  std::uint32_t flags() const { return flags_; }
  void set_flags(std::uint32_t flags) { flags_ = flags; }
  bool is_equipment() const { return (flags_ & equipment_bit) != 0; }
  bool empty() const { return id_ == 0; }

  // Equipment: the wearer's unit id (0 nobody); other items: the stack count.
  std::int32_t wearer() const { return word4_; }
  std::int32_t count() const { return word4_; }
  void set_owner(std::int32_t word) { word4_ = word; }
  // 1 for equipment, else the count.
  std::int32_t quantity() const { return is_equipment() ? 1 : word4_; }
  // Equipment: the refinement; other items: a real value carried with the stack.
  std::int32_t refinement() const { return static_cast<std::int32_t>(word5_); }
  void set_refinement(std::int32_t refinement) { word5_ = static_cast<std::uint32_t>(refinement); }
  float real_value() const { return std::bit_cast<float>(word5_); }
  void set_real_value(float value) { word5_ = std::bit_cast<std::uint32_t>(value); }
  std::int32_t appended(int slot) const { return slot == 0 ? append1_ : append2_; }
  void set_appended(int slot, std::int32_t value) { (slot == 0 ? append1_ : append2_) = value; }

  // The identification state, decided on first need for an undecided item (identified when its
  // kind is known from the start).
  bool is_identified() const;
  bool is_unidentified() const { return !is_identified(); }
  void set_identified(bool identified);
  bool is_cursed() const { return (flags_ & (equipment_bit | cursed_bit)) == (equipment_bit | cursed_bit); }
  // Settles the state of an item made in a dungeon, drawing from rng only when a chance decides.
  void decide_identified(Xorshift::xorshift_t<64>& rng);

  // Fills the item placeholder of a battle message with the display name, followed by " x<count>"
  // for a stack whose count is not 1, in the colour "[ffff40]".
  void name_with_count(message_slots_t& message) const;

  // {id, refinement for equipment or 0}.
  std::pair<std::int32_t, std::int32_t> shortcut_key() const { return {id_, is_equipment() ? refinement() : 0}; }

  // Copy by the kind's rule: equipment copies the four words after the flags, other items the
  // count and the real value only.
  void assign(const item_t& other);

  // Appends the item's encoded values to an array that the list encoder opened.
  void encode(vdl::writer_t& array) const;
  // Reads the encoded values of one item; missing values read as 0. Returns false (and the item is
  // still made of what was there) when the array is shorter than its flags announce.
  bool decode(const vdl::node_t& array);

  bool same_kind(const item_t& other) const;
  bool compare(const item_t& other) const;
  bool less(const item_t& other) const;

 private:
  std::uint32_t state() const { return (flags_ & state_mask) >> 3; }

  std::int32_t id_ = 0;
  unit_record_t record_;
  mutable std::uint32_t flags_ = 0;  // the lazy identification decision is written into it
  std::int32_t word4_ = 0;
  std::uint32_t word5_ = 0;
  std::int32_t append1_ = 0;
  std::int32_t append2_ = 0;
};

// Stores the item's stack-or-owner word.
inline void set_owner(item_t& item, std::int32_t word) { item.set_owner(word); }

// A shared copy of the item (its id, record, flags and payload), as the camp's item rows keep it.
inline std::shared_ptr<item_t> make_item(const item_t& item) { return std::make_shared<item_t>(item); }

// Marks the kind identified for the current dungeon run and identifies every belonging of it.
void identify_item_kind(std::int32_t id);

}  // namespace sorvane::data
