// The difficulty table (btDifficulty, sorted by key): the record chosen for a battle from the
// script's difficulty value, and its step lists and per-floor-kind values.
#pragma once

#include <cstdint>

#include "data/record_layouts.h"
#include "data/record_view.h"

namespace sorvane::data {

class difficulty_record_t : public record_view_t {
 public:
  using record_view_t::record_view_t;
  static constexpr std::span<const field_def_t> fields = difficulty_fields;

  std::int32_t tp_least() const { return at<std::int32_t>(field_offset(fields, "tp_least")); }
  float tp_factor() const { return at<float>(field_offset(fields, "tp_factor")); }
  std::uint8_t flags() const { return at<std::uint8_t>(field_offset(fields, "flags")); }
  std::int32_t normal_value() const { return at<std::int32_t>(field_offset(fields, "normal")); }
  std::int32_t kaerazu_value() const { return at<std::int32_t>(field_offset(fields, "kaerazu")); }
  std::int32_t kodoku_value() const { return at<std::int32_t>(field_offset(fields, "kodoku")); }
  // Walks the first (or second) step list up to a pair whose key is 0; the value of the first pair
  // whose key is not less than the key; 0 when none.
  int value_at(int key, bool second) const;
};

// The record for a difficulty value: below 0 the first record whose key is not less (else the
// first record); 0 the record of key 0 (else the built-in default); above 0 the last record whose
// key is not greater (else the last record). With an empty table: the built-in default record.
difficulty_record_t find_difficulty_record(int difficulty);
// The record with exactly that key, or none; the first record with a greater key, or none.
difficulty_record_t find_difficulty_by_key(int key);
difficulty_record_t difficulty_upper_bound(int key);
// The built-in record: every field 0 but the six factors, which are 1.0.
difficulty_record_t default_difficulty_record();

}  // namespace sorvane::data
