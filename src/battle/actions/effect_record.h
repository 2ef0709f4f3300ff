// The effect record: one 84-byte row of the table "btSkill" as the effect classes read it. A skill
// or item is its main row plus the additional rows whose id is the main id with bit 0x800000 set;
// each row whose type the program knows becomes one effect object. The three built-in rows that a
// use adds by itself (the automatic inflict effect, the bad condition and the hug condition) live
// here too, each filled once on first use.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "data/records.h"

namespace sorvane::battle::logic {

// An unset integer parameter of a row.
inline constexpr std::int32_t unset_param = static_cast<std::int32_t>(0x80000000u);
// The bits of an unset real parameter (a quiet NaN).
inline constexpr std::uint32_t unset_fparam_bits = 0x7FC00000u;

class effect_record_t : public data::skill_record_t {
 public:
  static constexpr std::size_t size = 84;
  // Offsets of the row, read field by field.
  static constexpr std::size_t id_at = 0;
  static constexpr std::size_t cost_at = 4;
  static constexpr std::size_t tp_cost_at = 5;
  static constexpr std::size_t dp_cost_at = 6;
  static constexpr std::size_t display_id_at = 8;
  static constexpr std::size_t stream_id_at = 16;
  static constexpr std::size_t row_at = 24;
  static constexpr std::size_t type_at = 28;
  static constexpr std::size_t param_at = 32;   // param0 to param4, int32 each
  static constexpr std::size_t fparam_at = 52;  // fparam0 to fparam3, float32 each
  static constexpr std::size_t target_kinds_at = 72;
  static constexpr std::size_t flags_at = 77;  // flags77 to flags83
  // The header (bytes 0 to 31) and the trailer (68 to 83) of a row.
  static constexpr std::size_t header_end = 32;
  static constexpr std::size_t trailer_at = 68;

  using data::skill_record_t::skill_record_t;
  explicit effect_record_t(const data::skill_record_t& row) : data::skill_record_t(row) {}

  std::uint8_t cost() const { return at<std::uint8_t>(cost_at); }  // 127: all current MP
  std::int8_t tp_cost() const { return at<std::int8_t>(tp_cost_at); }
  std::int16_t dp_cost() const { return at<std::int16_t>(dp_cost_at); }
  std::uint32_t display_id() const { return at<std::uint32_t>(display_id_at); }  // 0x23FFFFFF: none
  std::int32_t stream_id() const { return at<std::int32_t>(stream_id_at); }
  std::int32_t type() const { return at<std::int32_t>(type_at); }
  // param0 to param4.
  std::int32_t param(int index) const { return at<std::int32_t>(param_at + 4 * static_cast<std::size_t>(index)); }
  // fparam0 to fparam3.
  float fparam(int index) const { return at<float>(fparam_at + 4 * static_cast<std::size_t>(index)); }
  // The target-kind rule, tested against a unit's kind flags.
  std::uint8_t target_kinds() const { return at<std::uint8_t>(target_kinds_at); }
  // flags77 to flags83 by their offset.
  std::uint8_t flags(int offset) const { return at<std::uint8_t>(static_cast<std::size_t>(offset)); }
  std::uint8_t flags79() const { return flags(79); }
  std::uint8_t flags80() const { return flags(80); }
  std::uint8_t flags81() const { return flags(81); }
  // The parameter block from param0 on, as the classes that keep it read it.
  const std::uint8_t* params() const { return p_ + param_at; }
  // The id the action shows: display_id, or id when display_id is 0x23FFFFFF.
  std::int32_t shown_id() const;
};

using effect_row_t = std::array<std::uint8_t, effect_record_t::size>;

// Fills a row as a use makes one of its own: header and trailer cleared, the type set, bit 0x20 of
// flags80 when strong and bit 0x10 otherwise, param0 0, param1 to param4 unset and every real
// parameter NaN.
void make_builtin_record(effect_row_t& row, std::int32_t type, bool strong);

// The built-in rows of a use, each made (strong) on first use and then kept for the run.
effect_record_t builtin_inflict_record();        // type 28
effect_record_t builtin_bad_condition_record();  // type 60
effect_record_t builtin_hug_record();            // type 64

}  // namespace sorvane::battle::logic
