// The fixture of the widget tests: the toolkit's null-backend device and folders (menu2 fixture), an
// in-memory data folder for the btImage and btChCode tables, and builders of their records.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "core/little_endian.h"
#include "menu2/menu2_fixture.h"
#include "vlib/file_source.h"
#include "widget/image/image_table.h"

namespace widget_test {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

using bytes_t = std::vector<std::uint8_t>;

// A btImage record.
struct image_t {
  std::int32_t id;
  float anchor_x, anchor_y, left, top, right, bottom;
  // Stored in a 32-byte field: a shorter name is zero-filled, a longer one is cut, and one of 32
  // bytes or more leaves no closing zero.
  std::string file;
  std::int32_t value = 0;
};

// One 20-byte btChCode entry: a glyph {code, image, left, advance, width} or a kerning entry
// {-1, previous | next << 16, kerning}.
struct entry_t {
  std::int32_t code;
  // The image number of a glyph, or the packed pair of characters when code is -1.
  std::int32_t word1;
  float left = 0.0f, advance = 0.0f, width = 0.0f;
};
// Packs the pair into word1 and puts the kerning in left, the third field of the entry. Previous
// 65 and next 66 give 65 + 66 * 65536 = 4325441. Previous must stay below 65536, or its high bits
// mix into next.
inline entry_t kerning(int previous, int next, float value) {
  return entry_t{
      -1, static_cast<std::int32_t>(static_cast<std::uint32_t>(previous) | (static_cast<std::uint32_t>(next) << 16)),
      value};
}
// Reads as a kerning entry for the pair 0, 0 with a kerning of 0.
inline const entry_t kPadding{-1, 0};

// Puts the 16-byte header before the records: the four letters, the size of the whole file, the
// record size and the record count. Two records of 64 bytes give 144, 64 and 2. The body must hold
// whole records, since the count is a plain division.
inline bytes_t fld1(std::size_t record_size, const bytes_t& body) {
  bytes_t file = {'F', 'L', 'D', '1'};
  sorvane::append_le<std::uint32_t>(file, static_cast<std::uint32_t>(16 + body.size()));
  sorvane::append_le<std::uint32_t>(file, static_cast<std::uint32_t>(record_size));
  sorvane::append_le<std::uint32_t>(file, static_cast<std::uint32_t>(body.size() / record_size));
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

inline bytes_t image_table(const std::vector<image_t>& images) {
  bytes_t body;
  for (const image_t& i : images) {
    bytes_t r(64, 0);
    sorvane::write_le<std::int32_t>(&r[0], i.id);
    sorvane::write_le<std::int32_t>(&r[4], i.value);
    const float fields[] = {i.anchor_x, i.anchor_y, i.left, i.top, i.right, i.bottom};
    // The six floats fill bytes 8 to 31, so the name starts at 32 right behind them.
    for (int k = 0; k < 6; ++k) sorvane::write_le<float>(&r[8 + 4 * k], fields[k]);
    std::memcpy(&r[32], i.file.data(), std::min<std::size_t>(i.file.size(), 32));
    body.insert(body.end(), r.begin(), r.end());
  }
  return fld1(64, body);
}

// Records of (font id, up to six entries; missing ones are padding).
inline bytes_t chcode_table(const std::vector<std::pair<std::int32_t, std::vector<entry_t>>>& records) {
  bytes_t body;
  for (const auto& [font, entries] : records) {
    bytes_t r(124, 0);
    sorvane::write_le<std::int32_t>(&r[0], font);
    // Six entries of 20 bytes after the 4-byte font id make up the 124 bytes. Entries past the
    // sixth are not written.
    for (int k = 0; k < 6; ++k) {
      const entry_t e = k < static_cast<int>(entries.size()) ? entries[k] : kPadding;
      std::uint8_t* p = &r[4 + 20 * k];
      sorvane::write_le<std::int32_t>(p, e.code);
      sorvane::write_le<std::int32_t>(p + 4, e.word1);
      sorvane::write_le<float>(p + 8, e.left);
      sorvane::write_le<float>(p + 12, e.advance);
      sorvane::write_le<float>(p + 16, e.width);
    }
    body.insert(body.end(), r.begin(), r.end());
  }
  return fld1(124, body);
}

class WidgetEnv : public menu2_test::Menu2Env {
 protected:
  void SetUp() override {
    Menu2Env::SetUp();
    // The loader holds this fixture's pointer, so TearDown has to take it out before the fixture
    // goes. It looks the name up at each call, so a table put later in a test is found too.
    vdl::set_data_file_loader([this](std::string_view name) -> std::optional<bytes_t> {
      auto it = files_.find(std::string(name));
      if (it == files_.end()) return std::nullopt;
      return it->second;
    });
    sorvane::widget::unload_image_tables();
  }
  void TearDown() override {
    sorvane::widget::unload_image_tables();
    vdl::set_data_file_loader(nullptr);
    Menu2Env::TearDown();
  }
  void PutImages(const std::vector<image_t>& images) {
    files_["btImage"] = image_table(images);
    // Unloaded after the bytes are replaced, so that a table read earlier in the same test does
    // not stand in for the new one.
    sorvane::widget::unload_image_tables();
  }
  void PutChCode(const std::vector<std::pair<std::int32_t, std::vector<entry_t>>>& records) {
    files_["btChCode"] = chcode_table(records);
    sorvane::widget::unload_image_tables();
  }

  std::map<std::string, bytes_t> files_;
};

}  // namespace widget_test
