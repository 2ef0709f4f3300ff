/*
 * Picks a difficulty record by key and reads values from its step lists. The sign of the
 * difficulty selects the search rule, and a built-in record stands in when the table is empty or
 * when difficulty 0 has no record of its own.
 */
#include "data/difficulty.h"

#include <array>

#include "data/record_tables.h"

namespace sorvane::data {

int difficulty_record_t::value_at(int key, bool second) const {
  const std::size_t key_at = second ? field_offset(fields, "step2_key") : field_offset(fields, "step1_key");
  for (int i = 0; i < 6; ++i) {
    // Each pair is a 16-bit key followed by its 16-bit value. With pairs {10, 1} and {20, 2}, key
    // 15 gives 2 and key 25 gives 0.
    const std::int16_t pair_key = at<std::int16_t>(key_at + 4 * i);
    if (pair_key == 0) break;
    if (pair_key >= key) return at<std::int16_t>(key_at + 4 * i + 2);
  }
  return 0;
}

difficulty_record_t default_difficulty_record() {
  // Static because the returned view only points at these bytes.
  static const std::array<std::uint8_t, 120> record = [] {
    std::array<std::uint8_t, 120> r{};
    for (std::size_t offset : {12, 16, 20, 88, 92, 96}) write_le<float>(r.data() + offset, 1.0f);
    return r;
  }();
  return difficulty_record_t(record.data());
}

difficulty_record_t find_difficulty_record(int difficulty) {
  record_table_t& table = record_table(table_id::difficulty);
  if (table.count() == 0) return default_difficulty_record();
  const std::size_t size = table.record_size();
  if (difficulty < 0) {
    const std::uint8_t* at = table.lower_bound(difficulty);
    return difficulty_record_t(at != table.end() ? at : table.begin());
  }
  if (difficulty == 0) {
    const difficulty_record_t exact = find_difficulty_by_key(0);
    return exact ? exact : default_difficulty_record();
  }
  const difficulty_record_t after = difficulty_upper_bound(difficulty);
  const std::uint8_t* at = after ? after.data() : table.end();
  // Steps back one record from the first greater key: with keys 5 and 9, difficulty 7 gives the
  // record of 5. When even the first key is greater, as for 3, the last record is taken.
  return difficulty_record_t(at != table.begin() ? at - size : table.end() - size);
}

difficulty_record_t find_difficulty_by_key(int key) {
  return difficulty_record_t(record_table(table_id::difficulty).find(key));
}

difficulty_record_t difficulty_upper_bound(int key) {
  record_table_t& table = record_table(table_id::difficulty);
  const std::uint8_t* at = table.upper_bound(key);
  return difficulty_record_t(at != table.end() ? at : nullptr);
}

}  // namespace sorvane::data
