// Fixed-record tables: the input is the table file (its first byte, taken off, picks whether the
// header is checked and the record size); every record is read through.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "vlib/file_source.h"
#include "vlib/fld_table.h"

namespace {

std::vector<std::uint8_t> g_file;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const bool check_header = data[0] & 0x80;
  const std::size_t record_size = data[0] & 0x7F;
  g_file.assign(data + 1, data + size);
  vdl::set_data_file_loader([](std::string_view) { return std::optional<std::vector<std::uint8_t>>(g_file); });
  const vdl::fld_table_t table = vdl::load_fld_table("fuzz", check_header, record_size);
  unsigned sum = 0;
  for (std::size_t i = 0; i < table.count(); ++i)
    for (std::size_t b = 0; b < table.record_size; ++b) sum += table.record(i)[b];
  return static_cast<int>(sum & 0);
}
