// The record types of the fixed-record tables that the game data model reads, as views over the
// loaded records, and the small tests that classify a record.
#pragma once

#include <cstdint>

#include "data/record_layouts.h"
#include "data/record_view.h"

namespace sorvane::data {

class unit_record_t : public record_view_t {
 public:
  using record_view_t::record_view_t;
  static constexpr std::span<const field_def_t> fields = unit_fields;

  std::int32_t family() const { return at<std::int32_t>(field_offset(fields, "family")); }
  std::int32_t kind() const { return at<std::int32_t>(field_offset(fields, "kind")); }
  std::int32_t class_bits() const { return at<std::int32_t>(field_offset(fields, "class_bits")); }
  std::int32_t step_frames() const { return at<std::int32_t>(field_offset(fields, "step_frames")); }
  std::int32_t grow_id() const { return at<std::int32_t>(field_offset(fields, "grow")); }
  std::int32_t row() const { return at<std::int32_t>(field_offset(fields, "row")); }
  float stat(int index) const { return at<float>(field_offset(fields, "stat") + 4 * index); }
  std::uint8_t flags68() const { return at<std::uint8_t>(field_offset(fields, "flags68")); }
  std::uint8_t flags69() const { return at<std::uint8_t>(field_offset(fields, "flags69")); }
  std::uint8_t flags70() const { return at<std::uint8_t>(field_offset(fields, "flags70")); }
  std::uint8_t flags71() const { return at<std::uint8_t>(field_offset(fields, "flags71")); }
  std::uint8_t flags72() const { return at<std::uint8_t>(field_offset(fields, "flags72")); }

  bool is_equipment() const { return kind() >= 7 && kind() <= 9; }
  bool is_plain_item() const { return kind() == 6 || kind() == 10 || kind() == 11; }
  bool is_item_21000060() const { return is_item_of_family(0x21000060); }
  bool is_item_21000061() const { return is_item_of_family(0x21000061); }
  bool is_item_21000063() const { return is_item_of_family(0x21000063); }
  // Kind 6, or a weapon whose class bits lack 0x10 (those send their value to stat 3).
  bool boosts_stat1() const { return kind() == 6 || (kind() == 7 && (class_bits() & 0x10) == 0); }
  // The display category 1 to 13.
  int category() const;

 private:
  bool is_item_of_family(std::int32_t family_id) const { return kind() >= 6 && kind() <= 10 && family() == family_id; }
};

class skill_record_t : public record_view_t {
 public:
  using record_view_t::record_view_t;
  static constexpr std::span<const field_def_t> fields = skill_fields;

  std::uint8_t mp() const { return at<std::uint8_t>(field_offset(fields, "mp")); }
  std::int16_t deviltry_value() const { return at<std::int16_t>(field_offset(fields, "deviltry")); }
  std::int32_t row() const { return at<std::int32_t>(field_offset(fields, "row")); }
  std::int32_t kind() const { return at<std::int32_t>(field_offset(fields, "kind")); }
  std::int32_t param(int index) const { return at<std::int32_t>(field_offset(fields, "param") + 4 * index); }
  // Kinds 2, 9, 11, 18 and 34; kind 4 by its condition's flag; kind 8 when a parameter is negative.
  bool is_special_kind() const;
};

class condition_record_t : public record_view_t {
 public:
  using record_view_t::record_view_t;
  static constexpr std::span<const field_def_t> fields = condition_fields;

  std::uint8_t flags42() const { return at<std::uint8_t>(field_offset(fields, "flags42")); }
  std::uint8_t flags43() const { return at<std::uint8_t>(field_offset(fields, "flags43")); }
};
using conditioninf_t = condition_record_t;

class passive_record_t : public record_view_t {
 public:
  using record_view_t::record_view_t;
  static constexpr std::span<const field_def_t> fields = passive_fields;

  std::int32_t key() const { return at<std::int32_t>(field_offset(fields, "key")); }
  std::int32_t required_skill() const { return at<std::int32_t>(field_offset(fields, "required_skill")); }
  std::int32_t kind() const { return at<std::int32_t>(field_offset(fields, "kind")); }
  std::int32_t param(int index) const { return at<std::int32_t>(field_offset(fields, "param") + 4 * index); }
  float add() const { return at<float>(field_offset(fields, "add")); }
  float mul() const { return at<float>(field_offset(fields, "mul")); }
  // Kind 15: one double over the add and mul fields.
  double factor() const { return at<double>(field_offset(fields, "factor")); }
  std::uint8_t flags() const { return at<std::uint8_t>(field_offset(fields, "flags")); }
};
using passiveinf_t = passive_record_t;

class difficulty_record_t;

class floor_record_t : public record_view_t {
 public:
  using record_view_t::record_view_t;
  static constexpr std::span<const field_def_t> fields = floor_fields;

  std::int32_t level() const { return at<std::int32_t>(field_offset(fields, "level")); }
  std::int32_t maze_id() const { return at<std::int32_t>(field_offset(fields, "maze")); }
  std::uint16_t number() const { return at<std::uint16_t>(field_offset(fields, "number")); }
  // The type word (the upper half of the kind word): 1 a monster floor, 3 a boss floor.
  std::uint16_t type() const { return at<std::uint16_t>(field_offset(fields, "kind")); }
  // The floor kind of this floor's maze id.
  int maze_kind() const;
  // The difficulty record's value for this floor's kind (offset 72, 76 or 80), or 0 without a record.
  std::int32_t field_for_maze_kind(const difficulty_record_t& difficulty) const;
};

// A skill entry as tables grant skills: {int32 skill id; int16 first; int16 last; float32 rate}.
struct skill_entry_t {
  std::int32_t skill = 0;
  std::int16_t first = 0;
  std::int16_t last = 0;
  float rate = 0.0f;
};

// A reference to a skill entry inside a loaded record (valid until its table is discarded).
struct skill_ref_t {
  const std::uint8_t* entry = nullptr;
  bool flag = true;
};
skill_entry_t read_skill_entry(const std::uint8_t* entry);

class master_record_t : public record_view_t {
 public:
  using record_view_t::record_view_t;
  static constexpr std::span<const field_def_t> fields = master_fields;
  static constexpr int entry_count = 10;
  static constexpr std::size_t entry_size = 12;

  std::size_t entry_offset(int index) const { return field_offset(fields, "skill") + entry_size * index; }
  skill_entry_t entry(int index) const;
};

class level_record_t : public record_view_t {
 public:
  using record_view_t::record_view_t;
  static constexpr std::span<const field_def_t> fields = level_fields;

  double base() const { return at<double>(field_offset(fields, "base")); }
  std::int32_t exp() const { return at<std::int32_t>(field_offset(fields, "exp")); }
};

class dropped_record_t : public record_view_t {
 public:
  using record_view_t::record_view_t;
  static constexpr std::span<const field_def_t> fields = dropped_fields;

  struct segment_t {
    std::int16_t x0, x1, y0, y1;
  };
  std::int16_t first() const { return at<std::int16_t>(field_offset(fields, "first")); }
  std::int16_t last() const { return at<std::int16_t>(field_offset(fields, "last")); }
  std::int32_t step() const { return at<std::int32_t>(field_offset(fields, "step")); }
  segment_t segment(int index) const;
};

// Whether a unit's flag bytes A and B meet a rule byte R: the bits 0x02 to 0x40 of R name the
// unit flags tested; without bit 0 none of them may be set, with bit 0 at least one must be.
bool condition_flags_match(std::uint8_t rule, std::uint8_t a, std::uint8_t b);
// The byte as a signed 8-bit value, or max(default, 1) for 127.
int byte_or_default(std::uint8_t byte, int fallback);
// The state a flag pair's second byte holds: 2 with its bit 1, else 1 when it is not 0, else 0.
int two_bit_state(std::uint8_t first, std::uint8_t second);

}  // namespace sorvane::data
