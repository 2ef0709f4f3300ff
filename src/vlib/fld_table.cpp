/*
 * Turns a named data file into a table that owns the bytes and points at the records inside them.
 * The loader takes the bytes first, then settles header size and record count, and sets the two
 * record pointers last, so an early return hands back a table without records. Moving a table
 * carries the pointers along with the buffer they point into.
 */
#include "vlib/fld_table.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/little_endian.h"
#include "core/log.h"
#include "vlib/file_source.h"

namespace vdl {
namespace {

constexpr std::size_t fld0_header_size = 8;
constexpr std::size_t fld1_header_size = 16;

// One log line from this loader: vlib\vdlFLD(<line>): error: <message>
void log_line(int line, const char* level, const std::string& message) {
  sorvane::logstream() << "vlib\\vdlFLD(" << line << "): " << level << ": " << message << sorvane::endl_crlf;
}

std::string quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }

}  // namespace

fld_table_t::fld_table_t(fld_table_t&& other) noexcept
    : buffer(std::move(other.buffer)), first(other.first), end(other.end), record_size(other.record_size) {
  // Moving a vector hands over its storage, so the copied pointers stay valid here; the source's
  // pointers are nulled so that it reads as empty.
  other.first = other.end = nullptr;
}

fld_table_t& fld_table_t::operator=(fld_table_t&& other) noexcept {
  if (this != &other) {
    buffer = std::move(other.buffer);
    first = other.first;
    end = other.end;
    record_size = other.record_size;
    other.first = other.end = nullptr;
  }
  return *this;
}

fld_table_t load_fld_table(std::string_view table_name, bool check_header, std::size_t record_size) {
  fld_table_t table;
  table.record_size = record_size;
  std::optional<std::vector<std::uint8_t>> file = load_data_file(table_name);
  if (!file) return table;
  table.buffer = std::move(*file);
  const std::size_t file_size = table.buffer.size();
  const std::uint8_t* data = table.buffer.data();

  // Must come before the divisions below. A missing file has already returned, so it logs nothing
  // even with record size 0.
  if (record_size == 0) {
    log_line(30, "error", "record size 0. " + quoted(table_name));
    return table;
  }

  std::size_t header_size = 0;
  std::size_t count = 0;
  if (!check_header) {
    count = file_size / record_size;
  } else {
    // Eight bytes cover the magic and the total read next; the longer FLD1 header gets its own
    // length check before its other fields are read.
    const bool fld0 = file_size >= fld0_header_size && std::memcmp(data, "FLD0", 4) == 0;
    const bool fld1 = file_size >= fld0_header_size && std::memcmp(data, "FLD1", 4) == 0;
    if (!fld0 && !fld1) {
      log_line(41, "error", "unknown header. " + quoted(table_name));
      return table;
    }
    const std::uint32_t total = sorvane::read_le<std::uint32_t>(data + 4);
    if (total != file_size) {
      log_line(47, "error",
               "size mismatch. " + quoted(table_name) + " header " + std::to_string(total) + " file " +
                   std::to_string(file_size));
      return table;
    }
    if (fld0) {
      header_size = fld0_header_size;
      count = (file_size - header_size) / record_size;
    } else {
      if (file_size < fld1_header_size) {
        log_line(55, "error", "short header. " + quoted(table_name));
        return table;
      }
      header_size = fld1_header_size;
      const std::uint32_t stated_size = sorvane::read_le<std::uint32_t>(data + 8);
      const std::uint32_t stated_count = sorvane::read_le<std::uint32_t>(data + 12);
      if (stated_size != record_size) {
        log_line(62, "error",
                 "record size mismatch. " + quoted(table_name) + " header " + std::to_string(stated_size) +
                     " expected " + std::to_string(record_size));
        return table;
      }
      const std::size_t present = (file_size - header_size) / record_size;
      // With 46-byte records, a 116-byte FLD1 file has 100 bytes after its header, so 2 are
      // present: a stated 3 gives 2, a stated 1 gives 1, and both log the warning.
      count = std::min<std::size_t>(stated_count, present);
      if (stated_count != present) {
        log_line(70, "warning",
                 "record count mismatch. " + quoted(table_name) + " header " + std::to_string(stated_count) +
                     " present " + std::to_string(present));
      }
    }
  }
  // With no records both pointers stay null, which empty() and count() handle.
  if (count > 0) {
    table.first = data + header_size;
    table.end = table.first + count * record_size;
  }
  return table;
}

}  // namespace vdl
