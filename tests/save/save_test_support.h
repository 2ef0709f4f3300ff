// Temporary user folder for the save tests, a fake scenario port, and helpers to build raw save
// files and BMP pictures.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/archive/zf_block.h"
#include "app/file_test_support.h"
#include "core/little_endian.h"
#include "save/save_file_ops.h"
#include "save/save_image.h"
#include "save/save_image_support.h"
#include "save/save_paths.h"
#include "save/scenario_port.h"
#include "save/slot_table.h"

namespace savetest {

// A scenario that keeps its variables in a map and writes them as a small block: "VARS", the entry
// count, then each name, a zero byte and the two values.
class FakeScenario : public scenario_port_t {
 public:
  saved_var_map_t vars;
  std::vector<std::string> memory_names;
  std::string script = "trial";
  std::string label = "top";
  // Opaque bytes here: save_page_state appends them unchanged and no method of this class parses
  // them.
  std::vector<std::uint8_t> page_state{1, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0};
  bool fail_script_save = false;
  bool fail_enter = false;
  bool replaying = false;
  bool answer = true;
  int resets = 0;
  std::vector<std::string> entered;         // "script:label:pages"
  std::vector<std::string> missing_labels;  // labels the script lacks
  std::vector<int> thumbnails_now, thumbnails_queued;
  std::vector<std::string> notices;

  bool save_script_state(std::vector<std::uint8_t>& body) override {
    // Fails before anything is appended, so the caller's body stays as it was.
    if (fail_script_save) return false;
    Append(body, vars);
    return true;
  }
  // Parses into a separate map and replaces the variables only on success, so a bad block leaves
  // the scenario unchanged. The result is the number of bytes used, which lets a caller find data
  // that follows the block.
  std::optional<std::size_t> load_script_state(std::span<const std::uint8_t> bytes) override {
    saved_var_map_t read;
    const auto size = Parse(bytes, read);
    if (size) vars = read;
    return size;
  }
  void save_page_state(std::vector<std::uint8_t>& out) override {
    out.insert(out.end(), page_state.begin(), page_state.end());
  }
  void reset_game_state() override {
    ++resets;
    vars.clear();
  }
  bool enter_saved_scenario(std::string_view s, std::string_view l,
                            std::optional<std::span<const std::uint8_t>> pages) override {
    if (fail_enter) return false;
    // Absent pages are recorded as "-", while an empty span gives "0". Entering "trial" at "top"
    // with the default 12 page bytes records "trial:top:12".
    entered.push_back(std::string(s) + ":" + std::string(l) + ":" + (pages ? std::to_string(pages->size()) : "-"));
    return true;
  }
  std::string saved_scenario_fault(std::string_view, std::string_view l) override {
    // An empty string means no fault; only the label decides, the script name is ignored.
    return std::find(missing_labels.begin(), missing_labels.end(), l) != missing_labels.end() ? "no such label" : "";
  }
  std::string script_name() override { return script; }
  std::string current_label() override { return label; }
  void note_last_header(const save_header_fields_t&) override {}
  bool page_replay_running() override { return replaying; }
  bool save_current_thumbnail(int slot) override {
    thumbnails_now.push_back(slot);
    return true;
  }
  void queue_slot_thumbnail(int slot) override { thumbnails_queued.push_back(slot); }
  std::vector<std::string> memory_var_names() override { return memory_names; }
  bool read_var_block(std::span<const std::uint8_t> bytes, saved_var_map_t& out) override {
    // The map is neither cleared first nor restored on failure, so entries read before a bad one
    // remain in it.
    return Parse(bytes, out).has_value();
  }
  // Rewrites values inside an existing block. Names the block lacks are ignored, and an empty set
  // of values counts as failure.
  bool update_var_block(std::span<std::uint8_t> bytes, const saved_var_map_t& values) override {
    saved_var_map_t read;
    if (values.empty() || !Parse(bytes, read)) return false;
    for (auto& [name, value] : read)
      if (auto it = values.find(name); it != values.end()) value = it->second;
    std::vector<std::uint8_t> block;
    Append(block, read);
    // The new block fits because the names stay the same and values have a fixed width. Bytes
    // after the block are not touched.
    std::copy(block.begin(), block.end(), bytes.begin());
    return true;
  }
  saved_var_t get_var(std::string_view name) override {
    auto it = vars.find(name);
    // An unknown name gives a default value without being added, so reading does not change what a
    // later save writes.
    return it == vars.end() ? saved_var_t{} : it->second;
  }
  void set_var(std::string_view name, saved_var_t value) override { vars[std::string(name)] = value; }
  bool confirm(const std::string& text, const std::string&) override {
    notices.push_back(text);
    return answer;
  }
  void notify(const std::string& text, const std::string&) override { notices.push_back(text); }

  // Each entry takes its name's length plus 9 bytes, so one variable "hp" makes a block of 8 + 2 +
  // 9 = 19 bytes. A name must not contain a zero byte, since Parse ends the name there.
  static void Append(std::vector<std::uint8_t>& out, const saved_var_map_t& map) {
    out.insert(out.end(), {'V', 'A', 'R', 'S'});
    PutU32(out, static_cast<std::uint32_t>(map.size()));
    for (const auto& [name, value] : map) {
      out.insert(out.end(), name.begin(), name.end());
      out.push_back(0);
      PutU32(out, static_cast<std::uint32_t>(value.first));
      PutU32(out, static_cast<std::uint32_t>(value.second));
    }
  }
  static std::optional<std::size_t> Parse(std::span<const std::uint8_t> bytes, saved_var_map_t& out) {
    // The tag and the count need 8 bytes, so the size is tested before either is read.
    if (bytes.size() < 8 || std::string(bytes.begin(), bytes.begin() + 4) != "VARS") return std::nullopt;
    std::uint32_t n = sorvane::read_le<std::uint32_t>(bytes.data() + 4);
    std::size_t at = 8;
    for (; n > 0; --n) {
      std::size_t end = at;
      while (end < bytes.size() && bytes[end] != 0) ++end;
      // Nine bytes must remain for the zero byte and both values. This also refuses a name with no
      // terminator, where end equals the size. It bounds the loop too: an inflated count fails as
      // soon as the bytes run out.
      if (end + 9 > bytes.size()) return std::nullopt;
      std::string name(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                       bytes.begin() + static_cast<std::ptrdiff_t>(end));
      // Read as signed, so negative values survive the unsigned form PutU32 stores. If a name
      // occurs twice, the later entry wins.
      out[name] = {sorvane::read_le<std::int32_t>(bytes.data() + end + 1),
                   sorvane::read_le<std::int32_t>(bytes.data() + end + 5)};
      at = end + 9;
    }
    // May be less than the size given, as bytes after the last entry are allowed.
    return at;
  }
  static void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    std::uint8_t b[4];
    sorvane::write_le<std::uint32_t>(b, v);
    out.insert(out.end(), b, b + 4);
  }
};

// The save folder of a temporary user folder, with a fresh slot table and no injected fault.
class SaveFolder : public apptest::TempRoots {
 protected:
  void SetUp() override {
    // The base runs first because user_ is used right after it.
    TempRoots::SetUp();
    std::filesystem::create_directories(user_ / "save");
    ResetSaveSlotList();
    SetSaveFileFault(nullptr);
  }
  void TearDown() override {
    // The fault hook and the slot table outlive the fixture object, so both are reset here as
    // well, even when a test stopped early with a fault still set.
    SetSaveFileFault(nullptr);
    ResetSaveSlotList();
    TempRoots::TearDown();
  }

  // A filled image with a recognisable title and body.
  static save_image_t Image(const std::string& title, std::vector<std::uint8_t> body = {1, 2, 3},
                            std::vector<std::uint8_t> pages = {9, 9}) {
    return FilledSaveImage(title, std::move(body), std::move(pages));
  }
  // Writes a save into a slot's file (not through the slot table).
  static void PutSave(int slot, const std::string& title) {
    // A failed ASSERT returns only from this helper; the calling test goes on with the failure
    // recorded.
    ASSERT_TRUE(WriteSaveImage(SlotFilePath(slot), Image(title), true));
  }
  static std::string TitleOf(int slot) { return SlotFileTitle(slot); }
  static bool Exists(const std::string& path) { return std::filesystem::exists(path); }
  // A packed block of raw unpacked bytes.
  static std::vector<std::uint8_t> Pack(const std::vector<std::uint8_t>& bytes) {
    // The bytes are not checked to form a save image, which lets tests pack cut or altered ones.
    return CompressBlock(-1, bytes.data(), bytes.size(), nullptr);
  }
  static void WriteRaw(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // Building the string from a range keeps zero bytes, which a C string would end at.
    WriteBytes(path, std::string(bytes.begin(), bytes.end()));
  }
  // The work files a slot copy or exchange may leave.
  static std::vector<std::string> WorkFilesLeft() {
    // Looks for a fixed list of endings under the work file number, so a work file with another
    // ending would go unnoticed.
    std::vector<std::string> left;
    for (const char* ext : {".snap.wrk", ".snap.bak", ".body.bak", ".a.snap.wrk", ".b.snap.wrk", ".a.body.bak",
                            ".a.snap.bak", ".b.body.bak", ".b.snap.bak"})
      if (Exists(SlotSideFilePath(kWorkFileNumber, ext))) left.push_back(ext);
    return left;
  }
};

// A bottom-up BMP of the given bit count: 24 (no palette) or 8 (a 256-entry palette).
inline std::vector<std::uint8_t> MakeBmp(int width, int height, int bits, std::uint8_t fill) {
  const std::size_t palette = bits <= 8 ? (4u << bits) : 0;
  // BMP rows are padded to a multiple of four bytes: width 3 at 24 bits is 72 bits, and (72 + 31)
  // / 32 * 4 gives 12 bytes for 9 bytes of pixels.
  const std::size_t row = ((static_cast<std::size_t>(width) * static_cast<std::size_t>(bits) + 31) / 32) * 4;
  const std::size_t pixels = 54 + palette;
  std::vector<std::uint8_t> bmp(pixels + row * static_cast<std::size_t>(height), fill);
  // Clears the headers and palette after the fill, so header fields not set below are zero.
  std::fill(bmp.begin(), bmp.begin() + static_cast<std::ptrdiff_t>(pixels), 0);
  bmp[0] = 'B';
  bmp[1] = 'M';
  sorvane::write_le<std::uint32_t>(&bmp[2], static_cast<std::uint32_t>(bmp.size()));
  sorvane::write_le<std::uint32_t>(&bmp[10], static_cast<std::uint32_t>(pixels));
  sorvane::write_le<std::uint32_t>(&bmp[14], 40);
  sorvane::write_le<std::int32_t>(&bmp[18], width);
  // A positive height is what marks the rows as stored bottom-up.
  sorvane::write_le<std::int32_t>(&bmp[22], height);
  sorvane::write_le<std::uint16_t>(&bmp[26], 1);
  sorvane::write_le<std::uint16_t>(&bmp[28], static_cast<std::uint16_t>(bits));
  // The byte value wraps at 256, so the 1024 palette bytes repeat every 64 entries and entry 64
  // equals entry 0.
  for (std::size_t i = 0; i < palette; ++i) bmp[54 + i] = static_cast<std::uint8_t>(i);
  return bmp;
}

}  // namespace savetest
