// The floor tables "btField" (per 3D field: a small record of settings) and "btRoom" (per dungeon
// level: the generator's parameters and the size of a single-room floor). Both load on first use,
// are prepared once (names normalised, rows sorted) and stay until reset_floor_tables.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "stratum/rogue_map.h"

namespace sorvane::data {

// One btField row (32 bytes in the file).
struct field_record_t {
  std::array<char, 16> name{};   // folder and name joined by a backslash; lower-cased at load
  double value = 0.0;            // NaN: take the default row's value
  std::uint32_t attributes = 0;  // 0x2DFFFFFF marks a disabled row
  std::uint8_t flags = 0;        // bit 1: battle switch; bit 2: second set of field margins

  std::string_view name_view() const;
};

// One btRoom row (68 bytes in the file).
struct room_record_t {
  std::int32_t floor = 0;  // the key
  ROGUE::CRogueMap::SCreateParam params{};
  std::int32_t single_w = 0;
  std::int32_t single_h = 0;
};

inline constexpr std::size_t kFieldRecordBytes = 32;
inline constexpr std::size_t kRoomRecordBytes = 68;
inline constexpr std::uint32_t kDisabledFieldAttributes = 0x2DFFFFFF;

// Load and prepare a table (called by the lookups while the table is pending).
void load_field_table();
void load_room_table();

// The prepared rows (loaded when pending): btField sorted by name, btRoom by unsigned floor number.
std::span<const field_record_t> field_rows();
std::span<const room_record_t> room_rows();

// The row whose name equals the given (lower-cased) name, or null.
const field_record_t* find_field(std::string_view name);
// The row of a name given in any case, lower-cased as the table's names are (the second byte of a
// CP932 character stays as it is), or null.
const field_record_t* find_field_any_case(std::string_view name);
// The row with the empty name, or null.
const field_record_t* default_field();
// The settings of a field by name in any case: the row found (its NaN value replaced by the default
// row's), else the default row, else all zero. Names longer than 255 characters are refused.
field_record_t find_field_record(std::string_view name);

// Empties both tables so that the next lookup reads their files again.
void reset_floor_tables();

// Byte order of the platform's multibyte comparison over CP932 text bounded by the fields' sizes:
// a double-byte character compares as one unit. Negative, zero or positive.
int compare_field_names(std::string_view a, std::string_view b);

}  // namespace sorvane::data
