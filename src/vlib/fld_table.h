// Fixed-record tables: a data file of records of one size, normally behind an "FLD0" header
// (magic, uint32 total size) or an "FLD1" header (magic, total size, record size, record count),
// all little-endian. Records are read in place, field by field (core/little_endian.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vdl {

struct fld_table_t {
  std::vector<std::uint8_t> buffer;     // the whole file
  const std::uint8_t* first = nullptr;  // first record, null when there are none
  const std::uint8_t* end = nullptr;    // end of the last record
  std::size_t record_size = 0;

  fld_table_t() = default;
  fld_table_t(fld_table_t&& other) noexcept;
  fld_table_t& operator=(fld_table_t&& other) noexcept;
  fld_table_t(const fld_table_t&) = delete;
  fld_table_t& operator=(const fld_table_t&) = delete;

  bool empty() const { return first == end; }
  std::size_t count() const { return record_size == 0 ? 0 : static_cast<std::size_t>(end - first) / record_size; }
  const std::uint8_t* record(std::size_t index) const { return first + index * record_size; }
};

// Loads the table of a data name. With check_header the file must carry a valid FLD0 or FLD1
// header whose total size equals the file size (and, for FLD1, whose record size is the one asked
// for); the records are the smaller of the stated count and the whole records present, with a
// warning when they differ. Without it the whole file is records. Every fault logs one error line
// naming the table and yields no records; a missing file yields no records silently.
fld_table_t load_fld_table(std::string_view table_name, bool check_header, std::size_t record_size);

}  // namespace vdl
