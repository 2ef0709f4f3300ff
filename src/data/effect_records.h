// The btEffect and btSingly entries through which battle data names its visual effects: a btEffect
// entry runs an effect from a source to its targets (which id, where its end points lie, its scale,
// value and timing); a btSingly entry places one effect on a unit or a cell. Both are read field by
// field into plain values, so that whoever keeps an entry keeps its own copy: a reset of the game
// data while an effect waits to run frees nothing it still reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace sorvane::data {

// One btEffect record (92 bytes).
struct effect_record_t {
  static constexpr std::size_t size = 92;

  // flags_a
  static constexpr std::uint8_t by_distance = 0x01;
  static constexpr std::uint8_t swap_points = 0x02;
  static constexpr std::uint8_t scale_by_width = 0x04;
  static constexpr std::uint8_t value_from_travel = 0x08;
  static constexpr std::uint8_t source_only = 0x10;
  static constexpr std::uint8_t value_integer = 0x40;
  static constexpr std::uint8_t value2_integer = 0x80;
  // flags_b
  static constexpr std::uint8_t turn_around = 0x01;
  static constexpr std::uint8_t value_player = 0x02;
  static constexpr std::uint8_t value_zero = 0x04;
  static constexpr std::uint8_t target_from_source = 0x08;
  static constexpr std::uint8_t targets_from_cells = 0x10;
  static constexpr std::uint8_t targets_from_second = 0x20;
  static constexpr std::uint8_t reverse_order = 0x40;
  static constexpr std::uint8_t negate_value_left = 0x80;
  // flags_c
  static constexpr std::uint8_t negate_value2_left = 0x01;
  static constexpr std::uint8_t value_player_first = 0x02;

  std::int32_t key = 0;
  std::int32_t effect = 0;  // 0x10000: the removal flash
  std::uint8_t flags_a = 0;
  std::uint8_t flags_b = 0;
  std::uint8_t flags_c = 0;
  float scale = 0.0f;
  float y_offset = 0.0f;
  float source_angle = 0.0f;
  float source_distance = 0.0f;  // cells
  float source_height = 0.0f;    // cells
  float target_angle = 0.0f;
  float target_distance = 0.0f;  // cells
  float target_height = 0.0f;    // cells
  float number = 0.0f;
  float flag_value = 0.0f;
  double travel = 0.0;
  double time1 = 0.0;
  double time2 = 0.0;
  double time3 = 0.0;
};

// One btSingly record (32 bytes). NaN in height, scale and their factors means not given.
struct singly_record_t {
  static constexpr std::size_t size = 32;

  static constexpr std::uint8_t silent = 0x01;
  static constexpr std::uint8_t half_volume = 0x02;

  std::int32_t key = 0;
  std::int32_t effect = 0;  // 0x10000: the removal flash
  float height = 0.0f;
  float scale = 0.0f;
  float height_factor = 0.0f;
  float scale_factor = 0.0f;
  float eye_offset = 0.0f;
  std::uint8_t sound_flags = 0;
};

// The records at `bytes` (at least the record's size).
effect_record_t read_effect_record(const std::uint8_t* bytes);
singly_record_t read_singly_record(const std::uint8_t* bytes);

// (Re)load the table now: its whole records, stably sorted by key; the pending flag clears.
void load_effect_table();
void load_singly_table();
// Empties both tables and sets their pending flags, so the next lookup reads them again.
void reset_effect_tables();

// The entry whose key equals the key (loading the table while it is pending), or nothing.
std::optional<effect_record_t> find_effect_record(std::int32_t key);
std::optional<singly_record_t> find_singly_record(std::int32_t key);

}  // namespace sorvane::data
