// Reads a btSingly record field by field from the game data's table.
#include "battle/interface/singly_entry.h"

#include "core/little_endian.h"
#include "data/record_tables.h"

namespace sorvane::Interface {

std::optional<singly_entry_t> find_singly_entry(std::int32_t key) {
  const std::uint8_t* r = data::record_table(data::table_id::singly).find(key);
  if (!r) return std::nullopt;
  singly_entry_t e;
  e.key = read_le<std::int32_t>(r + 0);
  e.effect = read_le<std::int32_t>(r + 4);
  e.height = read_le<float>(r + 8);
  e.scale = read_le<float>(r + 12);
  e.height_factor = read_le<float>(r + 16);
  e.scale_factor = read_le<float>(r + 20);
  e.eye_offset = read_le<float>(r + 24);
  e.sound_flags = r[28];
  return e;
}

}  // namespace sorvane::Interface
