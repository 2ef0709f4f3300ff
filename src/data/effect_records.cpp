/*
 * Decodes the packed records of two effect tables into plain structs and looks them up by key. A
 * lookup loads its table when it is pending, finds the record's bytes and returns a decoded copy,
 * or nothing when no record has the key. The loaders and the reset act on the shared tables that
 * record_table hands out, so a reset reaches later lookups, while copies already returned stay as
 * they were.
 */
#include "data/effect_records.h"

#include <span>

#include "core/little_endian.h"
#include "data/record_layouts.h"
#include "data/record_tables.h"

namespace sorvane::data {

// Each offset is looked up by field name in effect_fields, so a moved field is changed in that
// layout; the type given to read_le here sets how many bytes are read and has to match the stored
// field.
effect_record_t read_effect_record(const std::uint8_t* b) {
  constexpr std::span<const field_def_t> f = effect_fields;
  effect_record_t r;
  r.key = read_le<std::int32_t>(b + field_offset(f, "id"));
  r.effect = read_le<std::int32_t>(b + field_offset(f, "effect"));
  r.flags_a = read_le<std::uint8_t>(b + field_offset(f, "flags_a"));
  r.flags_b = read_le<std::uint8_t>(b + field_offset(f, "flags_b"));
  r.flags_c = read_le<std::uint8_t>(b + field_offset(f, "flags_c"));
  r.scale = read_le<float>(b + field_offset(f, "scale"));
  r.y_offset = read_le<float>(b + field_offset(f, "y_offset"));
  r.source_angle = read_le<float>(b + field_offset(f, "source_angle"));
  r.source_distance = read_le<float>(b + field_offset(f, "source_distance"));
  r.source_height = read_le<float>(b + field_offset(f, "source_height"));
  r.target_angle = read_le<float>(b + field_offset(f, "target_angle"));
  r.target_distance = read_le<float>(b + field_offset(f, "target_distance"));
  r.target_height = read_le<float>(b + field_offset(f, "target_height"));
  r.number = read_le<float>(b + field_offset(f, "number"));
  r.flag_value = read_le<float>(b + field_offset(f, "flag_value"));
  r.travel = read_le<double>(b + field_offset(f, "travel"));
  r.time1 = read_le<double>(b + field_offset(f, "time1"));
  r.time2 = read_le<double>(b + field_offset(f, "time2"));
  r.time3 = read_le<double>(b + field_offset(f, "time3"));
  return r;
}

// Works as read_effect_record does, against singly_fields; a NaN passes through unchanged, for the
// caller to test.
singly_record_t read_singly_record(const std::uint8_t* b) {
  constexpr std::span<const field_def_t> f = singly_fields;
  singly_record_t r;
  r.key = read_le<std::int32_t>(b + field_offset(f, "id"));
  r.effect = read_le<std::int32_t>(b + field_offset(f, "effect"));
  r.height = read_le<float>(b + field_offset(f, "height"));
  r.scale = read_le<float>(b + field_offset(f, "scale"));
  r.height_factor = read_le<float>(b + field_offset(f, "height_factor"));
  r.scale_factor = read_le<float>(b + field_offset(f, "scale_factor"));
  r.eye_offset = read_le<float>(b + field_offset(f, "eye_offset"));
  r.sound_flags = read_le<std::uint8_t>(b + field_offset(f, "sound_flags"));
  return r;
}

void load_effect_table() { record_table(table_id::effect).load(); }
void load_singly_table() { record_table(table_id::singly).load(); }

void reset_effect_tables() {
  record_table(table_id::effect).discard();
  record_table(table_id::singly).discard();
}

std::optional<effect_record_t> find_effect_record(std::int32_t key) {
  // Tested on each call, because reset_effect_tables may have emptied the table since the last
  // one.
  if (record_table(table_id::effect).pending()) load_effect_table();
  const std::uint8_t* found = record_table(table_id::effect).find(key);
  if (found == nullptr) return std::nullopt;
  return read_effect_record(found);
}

std::optional<singly_record_t> find_singly_record(std::int32_t key) {
  // Each table has its own pending state, so this lookup does not load the effect table.
  if (record_table(table_id::singly).pending()) load_singly_table();
  const std::uint8_t* found = record_table(table_id::singly).find(key);
  if (found == nullptr) return std::nullopt;
  return read_singly_record(found);
}

}  // namespace sorvane::data
