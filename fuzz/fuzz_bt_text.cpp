// The battle text table: a "btText" file loaded into a table, every text of the ids met read back
// with its markup stripped.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "battle/text/bt_message.h"
#include "battle/text/bt_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  sorvane::battle::bt_text_table_t table;
  table.load(std::vector<std::uint8_t>(data, data + size));
  for (int group = 0; group < 4; ++group) {
    for (int id = -1; id < 16; ++id) {
      for (int index = 0; index < table.count(group, id) + 1; ++index) {
        const auto& text = table.text_at(group, id, index);
        std::u16string wide = sorvane::battle::strip_markup(sorvane::string_cast_wide(text));
        (void)wide;
      }
    }
  }
  return 0;
}
