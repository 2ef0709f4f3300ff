// The effect rows of a skill in their order of use.
#include "battle/logic/skill_variants.h"

#include <algorithm>
#include <cstdint>

#include "battle/logic/orderings.h"
#include "data/record_table.h"
#include "data/record_tables.h"

namespace sorvane::battle::logic {

namespace {
constexpr std::int32_t additional_bit = 0x800000;
constexpr std::uint8_t first_group = 0x20;
}  // namespace

std::vector<data::skill_record_t> skill_variants(const data::skill_record_t& record) {
  std::vector<data::skill_record_t> rows;
  if (!record) return rows;
  const std::int32_t id = record.id() | additional_bit;
  data::record_table_t& table = data::record_table(data::table_id::skill);
  // The table is sorted by id: the equal range of the additional id.
  std::size_t low = 0;
  std::size_t high = table.count();
  while (low < high) {
    const std::size_t mid = low + (high - low) / 2;
    if (data::skill_record_t(table.record(mid)).id() < id) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  for (std::size_t i = low; i < table.count(); ++i) {
    const data::skill_record_t row(table.record(i));
    if (row.id() != id) break;
    rows.push_back(row);
  }
  sort_skill_variants(rows);
  const auto split = std::stable_partition(rows.begin(), rows.end(), [](const data::skill_record_t& row) {
    return (row.at<std::uint8_t>(81) & first_group) != 0;
  });
  rows.insert(split, record);
  return rows;
}

}  // namespace sorvane::battle::logic
