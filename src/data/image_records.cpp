/*
 * Hands out the picture and glyph tables and copies a picture's name out of its record.
 */
#include "data/image_records.h"

#include "data/record_tables.h"

namespace sorvane::data {

std::string image_record_t::file_name() const {
  constexpr std::size_t kNameBytes = 32;
  const char* name = reinterpret_cast<const char*>(p_ + field_offset(fields, "file"));
  // A name that fills the whole field has no zero byte, so the limit ends the scan.
  std::size_t length = 0;
  while (length < kNameBytes && name[length] != '\0') ++length;
  return std::string(name, length);
}

record_table_t& load_image_table() { return record_table(table_id::image); }

image_record_t find_image_record(std::int32_t id) { return image_record_t(load_image_table().find(id)); }

record_table_t& load_chcode_table() { return record_table(table_id::chcode); }

}  // namespace sorvane::data
