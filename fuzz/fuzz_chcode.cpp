// Picture-font glyph tables: the input is a btChCode table file; it is loaded as the game loads it
// and the glyph and kerning tables of every font id it holds are built.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "data/image_records.h"
#include "vlib/file_source.h"
#include "widget/text/glyph_table.h"

namespace {

std::vector<std::uint8_t> g_file;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  g_file.assign(data, data + size);
  vdl::set_data_file_loader([](std::string_view) { return std::optional<std::vector<std::uint8_t>>(g_file); });
  sorvane::data::record_table_t& table = sorvane::data::load_chcode_table();
  table.discard();
  std::size_t glyphs = 0;
  for (const std::uint8_t* p = table.begin(); p != table.end();) {
    const std::int32_t font = sorvane::data::record_id(p);
    const auto [first, last] = table.equal_range(font);
    const sorvane::widget::font_tables_t t = sorvane::widget::build_font_tables(first, last, table.record_size(), font);
    glyphs += t.glyphs.size() + t.kerning.size();
    p = last;
  }
  table.discard();
  return static_cast<int>(glyphs & 0);
}
