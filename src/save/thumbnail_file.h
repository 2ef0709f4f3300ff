// Save thumbnails: a slot's picture as a BMP file (save/saveNNN.bmp) carrying a 132-byte "DWSS" slot
// record between the BMP headers (with the palette) and the pixels. The record holds the slot
// number, a flag (draw with point sampling), the label text of the moment and a CRC-32 of its first
// 128 bytes; a record that does not match its slot makes the thumbnail count as missing.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t kThumbnailRecordSize = 132;
inline constexpr std::size_t kThumbnailLabelBytes = 106;

// Where the record sits in a BMP of `bytes`: after the file header, the info header and the
// palette. Nothing when the headers are cut off or the record would not lie wholly inside.
std::optional<std::size_t> ThumbnailRecordOffset(std::span<const std::uint8_t> bytes);

// The record of a thumbnail file, checked against its slot.
struct thumbnail_record_t {
  std::int32_t slot = 0;
  bool flag = false;
  std::string label;  // as stored (not yet stripped)
};
std::optional<thumbnail_record_t> ReadThumbnailRecord(std::span<const std::uint8_t> file, int slot);

// The file bytes: the BMP with the record inserted and its pixel offset raised by 132. Empty for a
// BMP of 54 bytes or fewer or one whose pixel offset lies outside it.
std::vector<std::uint8_t> BuildThumbnailFile(std::span<const std::uint8_t> bmp, int slot, std::string_view label,
                                             bool flag);
// The plain BMP again: the record dropped and the pixel offset lowered.
std::vector<std::uint8_t> StripThumbnailRecord(std::span<const std::uint8_t> file);

// Writes the thumbnail file (not durable; the file is whole or absent). On failure the file is
// deleted and false returned.
bool WriteThumbnailFile(const std::string& path, int slot, const char* label, std::span<const std::uint8_t> bmp,
                        bool flag);
// The slot's thumbnail from BMP bytes of a captured picture: 0 when written, 2 otherwise (the file
// is then gone).
int SaveSlotThumbnail(int slot, std::span<const std::uint8_t> bmp, bool flag, const char* label);

// A slot's thumbnail for drawing: the plain BMP bytes, the flag and the label made fit to show.
struct slot_thumbnail_t {
  std::vector<std::uint8_t> bmp;
  bool flag = false;
  std::string label;
};
std::optional<slot_thumbnail_t> ReadSlotThumbnail(int slot);

// Moves a thumbnail file from one slot number to another (used by slot copies and exchanges): the
// record gets the new slot and CRC and the file is written back durably. A missing file is true; a
// file with no record for the old slot (one too short to hold any included) is deleted, as it
// counts as missing (true). A file that cannot be read or written back is false, and stays as it was.
bool RenumberThumbnail(const std::string& path, int new_slot, int old_slot);
// True when the slot's thumbnail is gone afterwards.
bool DeleteSlotThumbnail(int slot);

// The label as shown: ruby groups "{base/reading}" replaced by the base, "[...]" colour tags removed
// (an unclosed '[' removes the rest), line breaks removed. Double-byte characters are kept whole.
std::string StripRubyMarkup(std::string_view text);
std::string StripColourTags(std::string_view text);
std::string StripLineBreaks(std::string_view text);
std::string MakeThumbnailLabel(std::string_view text);

// The CRC-32 of IEEE 802.3 (reflected, initial all ones, final complement).
std::uint32_t ThumbnailCrc32(std::span<const std::uint8_t> bytes);
