/*
 * Finds a voice record by its packed key and copies its name out of a fixed 40-byte field, which
 * has no closing zero when full.
 */
#include "data/voice_record.h"

#include <algorithm>

#include "data/record_tables.h"

namespace sorvane::data {

std::string voice_record_t::name() const {
  const char* begin = reinterpret_cast<const char*>(p_ + field_offset(fields, "name"));
  return std::string(begin, std::find(begin, begin + name_size, '\0'));
}

voice_record_t find_voice_record(std::int32_t key) {
  const std::uint8_t* found = record_table(table_id::voice).find(key);
  return found ? voice_record_t(found) : voice_record_t();
}

}  // namespace sorvane::data
