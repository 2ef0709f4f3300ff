// The range table: a "btRange" file parsed with its references resolved, and every shape read in
// every facing, full and as lines, and over all facings.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "battle/logic/range_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> file(data, data + size);
  const sorvane::battle::logic::range_table_t table = sorvane::battle::logic::parse_range_table(&file);
  for (const auto& [key, entry] : table) {
    for (const bool lines : {false, true}) {
      for (int dir = 0; dir < 8; ++dir) (void)sorvane::battle::logic::range_offsets(entry.get(), lines, dir);
      (void)sorvane::battle::logic::range_offsets_all(entry.get(), lines);
    }
  }
  return 0;
}
