/*
 * Finds an actor record by id and reads its fixed-width text fields.
 */
#include "data/actor_record.h"

#include <algorithm>

#include "data/record_tables.h"

namespace sorvane::data {

std::string actor_record_t::text(std::size_t offset, std::size_t width) const {
  const char* begin = reinterpret_cast<const char*>(p_ + offset);
  return std::string(begin, std::find(begin, begin + width, '\0'));
}

actor_record_t actor_record(std::int32_t id) {
  const std::uint8_t* found = find_actor_record(id);
  // The id in the record's first four bytes must match too, so any other record gives a null view.
  if (!found || read_le<std::int32_t>(found) != id) return actor_record_t();
  return actor_record_t(found);
}

}  // namespace sorvane::data
