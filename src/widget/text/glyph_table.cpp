/*
 * Turns the character records of a picture font into a glyph table and a kerning table and hands
 * both out by font id. The first request for an id takes its range from the loaded record table,
 * builds the two tables together and stores them; later requests find the stored pair. A font
 * without any glyphs is stored as well, so it is not built again.
 */
#include "widget/text/glyph_table.h"

#include <unordered_map>

#include "core/log.h"
#include "data/image_records.h"

namespace sorvane::widget {

font_tables_t build_font_tables(const std::uint8_t* begin, const std::uint8_t* end, std::size_t record_size,
                                std::int32_t font_id) {
  font_tables_t tables;
  if (!begin || !end || end < begin || record_size < 124) return tables;
  std::vector<glyph_entry_t> entries;
  std::int32_t largest = -1;  // none yet: the table stays empty
  // The remaining length is checked before each step, so p never passes end and a tail shorter
  // than one record is ignored.
  for (const std::uint8_t* p = begin; static_cast<std::size_t>(end - p) >= record_size; p += record_size) {
    const data::chcode_record_t record(p);
    if (record.id() != font_id) continue;
    for (int i = 0; i < data::chcode_record_t::kEntries; ++i) {
      const std::int32_t code = record.code(i);
      if (code == -1) {
        // A kerning entry packs its pair into one word: 0x00020001 means previous code 1 and next
        // code 2, with the kerning in the left field. A zero word is skipped.
        const auto pair = static_cast<std::uint32_t>(record.word1(i));
        const int previous = static_cast<int>(pair & 0xFFFFu), next = static_cast<int>(pair >> 16);
        if (previous != 0 || next != 0) tables.kerning[previous][next] = record.left(i);
        continue;
      }
      if (code < 0 || code > kMaxGlyphCode) {
        DebugPrintf("widget\\btChCode: error: font %d: glyph code %d is out of range (0..%d); left out.", font_id, code,
                    kMaxGlyphCode);
        continue;
      }
      entries.push_back(glyph_entry_t{code, record.word1(i), record.left(i), record.advance(i), record.width(i)});
      if (code > largest) largest = code;
    }
  }
  // The size follows the largest code: 12 gives 13 entries, and -1 gives none. When a code occurs
  // twice, the later record wins.
  tables.glyphs.resize(static_cast<std::size_t>(largest) + 1);
  for (const glyph_entry_t& e : entries) tables.glyphs[static_cast<std::size_t>(e.code)] = e;
  return tables;
}

namespace {

struct font_entry_t {
  glyph_table_ptr glyphs;
  kerning_table_ptr kerning;
};

// The tables of a font id, built on first use from the btChCode table.
const font_entry_t& cached(std::int32_t font_id) {
  static std::unordered_map<std::int32_t, font_entry_t> fonts;
  static const glyph_table_ptr empty_glyphs = std::make_shared<const glyph_table_t>();
  static const kerning_table_ptr empty_kerning = std::make_shared<const kerning_table_t>();
  auto it = fonts.find(font_id);
  if (it != fonts.end()) return it->second;
  data::record_table_t& table = data::load_chcode_table();
  const auto [first, last] = table.equal_range(font_id);
  font_tables_t tables = build_font_tables(first, last, table.record_size(), font_id);
  font_entry_t entry{
      tables.glyphs.empty() ? empty_glyphs : std::make_shared<const glyph_table_t>(std::move(tables.glyphs)),
      tables.kerning.empty() ? empty_kerning : std::make_shared<const kerning_table_t>(std::move(tables.kerning))};
  // Callers keep references into this map; they stay valid because an unordered_map does not move
  // its elements when it grows.
  return fonts.emplace(font_id, std::move(entry)).first->second;
}

}  // namespace

const glyph_table_ptr& glyph_table(std::int32_t font_id) { return cached(font_id).glyphs; }

const kerning_table_ptr& kerning_table(std::int32_t font_id) { return cached(font_id).kerning; }

}  // namespace sorvane::widget
