// The layout of a packed archive ("game%02d.pak"), shared by the reader and the packer.
// All integers little-endian.
//   header, 28 bytes: "PAK", uint8 version 1, uint32 entry count, uint64 index offset,
//                     uint32 packed index size, uint32 unpacked index size,
//                     uint32 CRC-32 of the packed index bytes
//   file data, anywhere between the header and the index
//   index: a raw deflate stream that inflates to `entry count` records of
//          uint16 name length, name bytes (relative to the game folder, '\' separators),
//          uint64 data offset, uint32 stored size, uint32 size, uint32 flags (bit 0: stored as a
//          raw deflate stream; other bits 0), uint32 CRC-32 of the stored bytes
// CRC-32 is zlib's crc32 (the ZIP and PNG checksum).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sorvane::archive {

inline constexpr std::size_t kPakHeaderSize = 28;
inline constexpr std::uint8_t kPakVersion = 1;
inline constexpr std::uint32_t kPakDeflated = 1u;
inline constexpr std::size_t kPakMaxName = 1024;
// An index larger than this is refused before it is unpacked.
inline constexpr std::uint32_t kPakMaxIndexSize = 256u * 1024u * 1024u;

struct PakHeader {
  std::uint32_t entry_count = 0;
  std::uint64_t index_offset = 0;
  std::uint32_t index_packed_size = 0;
  std::uint32_t index_size = 0;
  std::uint32_t index_crc = 0;
};

struct PakEntry {
  std::string name;
  std::uint64_t offset = 0;
  std::uint32_t stored_size = 0;
  std::uint32_t size = 0;
  std::uint32_t flags = 0;
  std::uint32_t crc = 0;
};

// zlib's CRC-32 of the bytes.
std::uint32_t PakChecksum(const std::uint8_t* bytes, std::size_t size);

std::vector<std::uint8_t> EncodePakHeader(const PakHeader& header);
// nullopt (with the reason in *error) for a short header, another magic or another version.
std::optional<PakHeader> DecodePakHeader(const std::uint8_t* bytes, std::size_t size, std::string* error);

// The unpacked index records of the entries.
std::vector<std::uint8_t> EncodePakIndex(const std::vector<PakEntry>& entries);
// Reads `count` records; false (with the reason) when the records run past the end, leave bytes
// over, or a name is empty or too long.
bool DecodePakIndex(const std::uint8_t* bytes, std::size_t size, std::uint32_t count, std::vector<PakEntry>* entries,
                    std::string* error);

// Whether an entry's data lie inside a file of `file_size` bytes (after the header) and its
// stated sizes fit its flags. False with the reason.
bool CheckPakEntry(const PakEntry& entry, std::uint64_t file_size, std::string* error);

}  // namespace sorvane::archive
