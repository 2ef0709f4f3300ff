// The picture tables of the UI toolkit: btImage (where a picture comes from and how it sits on its
// position) and btChCode (the glyphs of the picture fonts). Both are loaded on first use, sorted by
// id, and dropped by the full game-data reset.
#pragma once

#include <cstdint>
#include <string>

#include "data/record_layouts.h"
#include "data/record_table.h"
#include "data/record_view.h"

namespace sorvane::data {

// One btImage record (64 bytes).
class image_record_t : public record_view_t {
 public:
  using record_view_t::record_view_t;
  static constexpr std::span<const field_def_t> fields = image_fields;

  std::int32_t value() const { return at<std::int32_t>(field_offset(fields, "value")); }
  float anchor_x() const { return at<float>(field_offset(fields, "anchor_x")); }
  float anchor_y() const { return at<float>(field_offset(fields, "anchor_y")); }
  float left() const { return at<float>(field_offset(fields, "left")); }
  float top() const { return at<float>(field_offset(fields, "top")); }
  float right() const { return at<float>(field_offset(fields, "right")); }
  float bottom() const { return at<float>(field_offset(fields, "bottom")); }
  // The picture name, up to its first zero byte (at most 32 characters).
  std::string file_name() const;
};

// One btChCode record (124 bytes): a font id and six entries of 20 bytes.
class chcode_record_t : public record_view_t {
 public:
  using record_view_t::record_view_t;
  static constexpr std::span<const field_def_t> fields = chcode_fields;
  static constexpr int kEntries = 6;
  static constexpr std::size_t kEntrySize = 20;

  // The five 32-bit words of entry i, as stored.
  std::int32_t code(int i) const { return at<std::int32_t>(entry(i)); }
  std::int32_t word1(int i) const { return at<std::int32_t>(entry(i) + 4); }
  float left(int i) const { return at<float>(entry(i) + 8); }
  float advance(int i) const { return at<float>(entry(i) + 12); }
  float width(int i) const { return at<float>(entry(i) + 16); }

 private:
  static std::size_t entry(int i) { return field_offset(fields, "code") + kEntrySize * static_cast<std::size_t>(i); }
};

// The btImage table (loaded on first use) and the record of an id (a null view when none).
record_table_t& load_image_table();
image_record_t find_image_record(std::int32_t id);
// The btChCode table, loaded on first use.
record_table_t& load_chcode_table();

}  // namespace sorvane::data
