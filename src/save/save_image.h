// The save image: the 208-byte header, the body (the script-state block followed by the game-data
// block) and the page block, and the packed file it is stored in.
//
// On disk a save is one "ZF" block (app/archive/zf_block.h) whose unpacked bytes are, little-endian:
// total length, format version (5), marker (-1 when filled), product version number, product key
// (64 bytes), title (64), script name (32), label (32); then N1 and the body, and, for versions
// above 1, N2 and the page block.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::uint32_t kSaveHeaderSize = 208;
inline constexpr std::uint32_t kSaveFormatVersion = 5;
inline constexpr std::int32_t kSaveMarkerFilled = -1;
inline constexpr const char* kSaveProductKey = "ombrel_11";
// No save unpacks to more than this; a larger length in a file means a damaged or hostile file.
inline constexpr std::size_t kSaveMaxUnpackedSize = std::size_t{64} * 1024 * 1024;

// The header's eight fields. Texts are zero-terminated inside their fixed fields.
struct save_header_fields_t {
  std::uint32_t size = kSaveHeaderSize;  // the total length once written
  std::uint32_t version = kSaveFormatVersion;
  std::int32_t marker = 0;
  std::uint32_t product_version = 0;
  std::array<char, 64> product_key{};
  std::array<char, 64> title{};
  std::array<char, 32> script_name{};
  std::array<char, 32> label{};

  void Encode(std::uint8_t* out) const;  // kSaveHeaderSize bytes
  static save_header_fields_t Decode(const std::uint8_t* bytes);
};

// Copies text into a fixed field, cut to the field size minus one and terminated.
template <std::size_t N>
void SetHeaderText(std::array<char, N>& field, std::string_view text) {
  field.fill(0);
  const std::size_t n = text.size() < N - 1 ? text.size() : N - 1;
  for (std::size_t i = 0; i < n; ++i) field[i] = text[i];
}
// The text of a fixed field (up to its first zero byte, or the whole field).
template <std::size_t N>
std::string HeaderText(const std::array<char, N>& field) {
  std::size_t n = 0;
  while (n < N && field[n] != 0) ++n;
  return std::string(field.data(), n);
}

struct save_block_t {
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
};

struct save_image_t {
  save_header_fields_t header;
  std::vector<std::uint8_t> body;
  std::vector<save_block_t> blocks;  // the blocks of the body; kept in memory only
  std::vector<std::uint8_t> page_block;
};

// The unpacked bytes of an image (with the total length in the first word).
std::vector<std::uint8_t> SerializeSaveImage(const save_image_t& image);
// Fills a fresh image from unpacked bytes. Refused (false, logged): fewer bytes than the header
// and its length words (212 for version 1, else 216). A body or page block that runs past the
// bytes is left empty (logged) and the rest is kept; the page block's length is read right after
// the body actually taken. A version-1 image has no page block, whatever follows its body.
bool ParseSaveImage(std::span<const std::uint8_t> bytes, save_image_t& image);

// Packs and writes the image over the file (work file, then rename; `durable` flushes the file
// and the folder). True when the new file is complete.
bool WriteSaveImage(const std::string& path, const save_image_t& image, bool durable);
// Unpacks the bytes of a save file into a fresh image, with the checks of ReadSaveImage.
bool UnpackSaveImage(std::span<const std::uint8_t> file, save_image_t& image);
// Reads and unpacks a file into a fresh image. False for a missing file, a block that is not a
// sound "ZF" block of at most kSaveMaxUnpackedSize bytes, or an image ParseSaveImage refuses.
bool ReadSaveImage(const std::string& path, save_image_t& image);
