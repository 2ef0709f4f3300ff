// The glyphs of the picture fonts (the btChCode table): per font id, a glyph table indexed by
// character code and a kerning table of (previous code, next code) pairs. Both are built on first
// use from every record of the font and kept for the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace sorvane::widget {

struct glyph_entry_t {
  std::int32_t code = 0;
  std::int32_t image_id = 0;  // btImage record of the glyph's picture
  float left = 0.0f;          // left bearing
  float advance = 0.0f;
  float width = 0.0f;
};

using glyph_table_t = std::vector<glyph_entry_t>;             // index = code; gaps are zero entries
using kerning_table_t = std::map<int, std::map<int, float>>;  // previous → next → kerning
using glyph_table_ptr = std::shared_ptr<const glyph_table_t>;
using kerning_table_ptr = std::shared_ptr<const kerning_table_t>;

// The largest glyph code a table takes; entries with larger codes, or codes below 0 other than the
// kerning marker -1, are logged and left out, so that a stray code cannot size a table.
constexpr std::int32_t kMaxGlyphCode = 0xFFFF;

struct font_tables_t {
  glyph_table_t glyphs;
  kerning_table_t kerning;
};

// The tables of one font from btChCode records (record_size bytes each, from begin to end).
font_tables_t build_font_tables(const std::uint8_t* begin, const std::uint8_t* end, std::size_t record_size,
                                std::int32_t font_id);

// The cached tables of a font; a font without glyphs or pairs shares one empty table.
const glyph_table_ptr& glyph_table(std::int32_t font_id);
const kerning_table_ptr& kerning_table(std::int32_t font_id);

}  // namespace sorvane::widget
