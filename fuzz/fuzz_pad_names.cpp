// The pad-name table: a "btText" file whose groups 6 and 7 give the patterns and replacements,
// built into a table and applied to a guide line.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "battle/interface/pad_names.h"
#include "battle/text/bt_text.h"
#include "vlib/file_source.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> file(data, data + size);
  vdl::set_data_file_loader([&file](std::string_view name) -> std::optional<std::vector<std::uint8_t>> {
    if (name == "btText") return file;
    return std::nullopt;
  });
  sorvane::battle::bt_text_reset();
  const sorvane::Interface::pad_name_table_t table = sorvane::Interface::build_pad_name_table();
  std::wstring line = L"Button 1 / Button 2 + (Button 3)";
  sorvane::Interface::apply_pad_names(line, table);
  (void)sorvane::Interface::from_regex_text(line);
  vdl::set_data_file_loader(nullptr);
  sorvane::battle::bt_text_reset();
  return 0;
}
