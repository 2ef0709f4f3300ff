/*
 * Loads a fixed-record file into one contiguous byte vector and answers id lookups on it. Loading
 * sorts row numbers, copies the rows in that order and lets the table's row check alter or refuse
 * them. The record accessors load a pending table first, so discarding it is enough to have the
 * file read again. The bisections need id order and give no useful result on a table kept in file
 * order.
 */
#include "data/record_table.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "core/little_endian.h"
#include "core/log.h"
#include "data/row_checks.h"
#include "vlib/fld_table.h"

namespace sorvane::data {

std::int32_t record_id(const std::uint8_t* record) { return read_le<std::int32_t>(record); }

void record_table_t::load() {
  vdl::fld_table_t file = vdl::load_fld_table(name_, true, record_size_);
  records_.clear();
  records_.shrink_to_fit();
  // The loader already leaves out a trailing partial record.
  const std::size_t count = file.empty() ? 0 : file.count();
  if (count > 0) {
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    if (order_ == order_t::by_id) {
      std::stable_sort(order.begin(), order.end(), [&file](std::size_t a, std::size_t b) {
        return record_id(file.record(a)) < record_id(file.record(b));
      });
    }
    records_.resize(count * record_size_);
    // The table's validation pass, when it has one: damaged rows are clamped or left out here.
    const row_check_t row_check = row_check_of(name_);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count; ++i) {
      // The target slot follows kept, not i, so the next row overwrites a refused one: if the
      // second of three rows is refused, the third lands in slot 1.
      std::uint8_t* out = records_.data() + kept * record_size_;
      std::memcpy(out, file.record(order[i]), record_size_);
      // Stores the position in the file, so the numbers keep gaps where rows are refused.
      if (row_index_offset_ >= 0) write_le<std::int32_t>(out + row_index_offset_, static_cast<std::int32_t>(order[i]));
      if (row_check != nullptr) {
        row_report_t report(name_, order[i], record_id(out));
        row_check(out, report);
        if (const std::string line = report.line(); !line.empty()) ErrorPrintf("%s", line.c_str());
        if (report.refused()) continue;
      }
      ++kept;
    }
    records_.resize(kept * record_size_);
  }
  pending_ = false;
}

void record_table_t::discard() {
  records_.clear();
  records_.shrink_to_fit();
  pending_ = true;
}

const std::uint8_t* record_table_t::begin() {
  ensure_loaded();
  return records_.empty() ? nullptr : records_.data();
}

// Null like begin() on an empty table, so a loop from one to the other runs zero times.
const std::uint8_t* record_table_t::end() {
  ensure_loaded();
  return records_.empty() ? nullptr : records_.data() + records_.size();
}

std::size_t record_table_t::count() {
  ensure_loaded();
  return records_.size() / record_size_;
}

std::uint8_t* record_table_t::mutable_begin() {
  ensure_loaded();
  return records_.empty() ? nullptr : records_.data();
}

const std::uint8_t* record_table_t::lower_bound(std::int32_t id) {
  std::size_t low = 0;
  std::size_t high = count();
  // Ids before low are smaller than the id sought, and those from high on are not. With ids 3, 5,
  // 5, 8, searching 5 ends at index 1, and upper_bound ends at 3.
  while (low < high) {
    const std::size_t mid = low + (high - low) / 2;
    if (record_id(record(mid)) < id)
      low = mid + 1;
    else
      high = mid;
  }
  return records_.empty() ? nullptr : record(low);
}

const std::uint8_t* record_table_t::upper_bound(std::int32_t id) {
  std::size_t low = 0;
  std::size_t high = count();
  while (low < high) {
    const std::size_t mid = low + (high - low) / 2;
    if (record_id(record(mid)) <= id)
      low = mid + 1;
    else
      high = mid;
  }
  return records_.empty() ? nullptr : record(low);
}

const std::uint8_t* record_table_t::find(std::int32_t id) {
  // The end test comes first because at may point past the last record, or be null when the table
  // is empty.
  const std::uint8_t* at = lower_bound(id);
  return at != end() && record_id(at) == id ? at : nullptr;
}

std::pair<const std::uint8_t*, const std::uint8_t*> record_table_t::equal_range(std::int32_t id) {
  return {lower_bound(id), upper_bound(id)};
}

}  // namespace sorvane::data
