/*
 * Turns the raw fields of loaded records into decisions and small values: a display category, a
 * special-kind test, a difficulty value, skill entries, segments and flag matches. A skill of kind
 * 4 also looks up its condition record, which may load that table first. Fields are read straight
 * through the view's pointer, so a view must not be null when they are.
 */
#include "data/records.h"

#include <algorithm>

#include "data/difficulty.h"
#include "data/floor_kinds.h"
#include "data/record_tables.h"

namespace sorvane::data {

int unit_record_t::category() const {
  switch (kind()) {
    case 6:
      return 6;
    case 8:
      return 7;
    case 9:
      return 8;
    // The lowest set bit among the first five decides, so class bits 0x14 give 3. With none of
    // them set, the family below decides instead.
    case 7: {
      const int bits = class_bits() & 0xFF;
      for (int bit = 0; bit < 5; ++bit)
        if (bits & (1 << bit)) return bit + 1;
      break;
    }
    default:
      break;
  }
  switch (static_cast<std::uint32_t>(family())) {
    case 0x21000020:
      return 1;
    case 0x21000021:
      return 2;
    case 0x21000022:
      return 3;
    case 0x21000023:
      return 4;
    case 0x21000024:
      return 5;
    case 0x21000050:
      return 6;
    case 0x21000030:
      return 7;
    case 0x21000040:
    case 0x21000080:
    case 0x21000081:
      return 8;
    case 0x21000060:
      return 9;
    case 0x21000061:
      return 10;
    case 0x21000062:
      return 11;
    case 0x21000063:
      return 12;
    default:
      return 13;
  }
}

bool skill_record_t::is_special_kind() const {
  switch (kind()) {
    case 2:
    case 9:
    case 11:
    case 18:
    case 34:
      return true;
    case 4: {
      const condition_record_t condition = find_condition_record(param(0));
      // The null test has to come first, because flags43 reads through the pointer.
      return condition && (condition.flags43() & 1) != 0;
    }
    case 8:
      return !(param(0) >= 0 && param(1) >= 0 && param(2) >= 0);
    default:
      return false;
  }
}

int floor_record_t::maze_kind() const { return maze_kind_of(maze_id()); }

std::int32_t floor_record_t::field_for_maze_kind(const difficulty_record_t& difficulty) const {
  if (!difficulty) return 0;
  switch (maze_kind()) {
    case 1:
      return difficulty.kaerazu_value();
    case 3:
      return difficulty.kodoku_value();
    default:
      return difficulty.normal_value();
  }
}

skill_entry_t read_skill_entry(const std::uint8_t* entry) {
  return {read_le<std::int32_t>(entry), read_le<std::int16_t>(entry + 4), read_le<std::int16_t>(entry + 6),
          read_le<float>(entry + 8)};
}

skill_entry_t master_record_t::entry(int index) const { return read_skill_entry(p_ + entry_offset(index)); }

dropped_record_t::segment_t dropped_record_t::segment(int index) const {
  // Segments lie 8 bytes apart, so segment 2 starts 16 bytes after x0.
  const std::size_t base = field_offset(fields, "x0") + 8 * index;
  return {at<std::int16_t>(base), at<std::int16_t>(base + 2), at<std::int16_t>(base + 4), at<std::int16_t>(base + 6)};
}

// Rule 0x02 with a = 0x01 fails, while rule 0x03 with the same byte matches. A rule that names no
// flag matches whatever its bit 0 says.
bool condition_flags_match(std::uint8_t rule, std::uint8_t a, std::uint8_t b) {
  if ((rule & 0x7E) == 0) return true;
  bool any_set = false;
  if (rule & 0x02) any_set |= (a & 0x01) != 0;
  if (rule & 0x04) any_set |= (a & 0x02) != 0;
  if (rule & 0x08) any_set |= (b & 0x01) != 0;
  if (rule & 0x10) any_set |= (b & 0x02) != 0;
  if (rule & 0x20) any_set |= (b & 0x04) != 0 || (a & 0x04) != 0;
  return (rule & 0x01) ? any_set : !any_set;
}

// 127 is tested on the raw byte, before the sign is applied: 0xFF gives -1, and 127 with a
// fallback of 0 gives 1.
int byte_or_default(std::uint8_t byte, int fallback) {
  return byte != 127 ? static_cast<int>(static_cast<std::int8_t>(byte)) : std::max(fallback, 1);
}

int two_bit_state(std::uint8_t /*first*/, std::uint8_t second) {
  if ((second & 0x2u) != 0) return 2;
  return second != 0 ? 1 : 0;
}

}  // namespace sorvane::data
