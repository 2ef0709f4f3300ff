/*
 * Converts headers, index records and entry limits between bytes and structs, without touching
 * files or inflating anything. The encoders and decoders handle the fields in the same order, so a
 * layout change must be made on both sides and in kPakHeaderSize and kMinRecord. Decoders stop at
 * the first problem and write its reason through `error`, which must not be null. Decoding an
 * index checks only the shape of its records; CheckPakEntry judges an entry's range, flags and
 * sizes.
 */
#include "app/archive/pak_format.h"

#include <zlib.h>

#include "app/archive/raw_deflate.h"
#include "core/little_endian.h"

namespace sorvane::archive {
namespace {

// The smallest index record: name length, a one-byte name, offset, sizes, flags and checksum.
constexpr std::size_t kMinRecord = 2 + 1 + 8 + 4 + 4 + 4 + 4;

}  // namespace

// The inner call with a null pointer yields zlib's starting value. crc32_z takes a size_t length,
// so large buffers need no splitting.
std::uint32_t PakChecksum(const std::uint8_t* bytes, std::size_t size) {
  return static_cast<std::uint32_t>(crc32_z(crc32_z(0, nullptr, 0), bytes, size));
}

std::vector<std::uint8_t> EncodePakHeader(const PakHeader& header) {
  std::vector<std::uint8_t> out = {'P', 'A', 'K', kPakVersion};
  append_le(out, header.entry_count);
  append_le(out, header.index_offset);
  append_le(out, header.index_packed_size);
  append_le(out, header.index_size);
  append_le(out, header.index_crc);
  return out;
}

std::optional<PakHeader> DecodePakHeader(const std::uint8_t* bytes, std::size_t size, std::string* error) {
  if (size < kPakHeaderSize) {
    *error = "file too short";
    return std::nullopt;
  }
  if (bytes[0] != 'P' || bytes[1] != 'A' || bytes[2] != 'K') {
    *error = "not a PAK file";
    return std::nullopt;
  }
  if (bytes[3] != kPakVersion) {
    *error = "unknown PAK version " + std::to_string(bytes[3]) + " (this program reads version " +
             std::to_string(kPakVersion) + ")";
    return std::nullopt;
  }
  PakHeader header;
  header.entry_count = read_le<std::uint32_t>(bytes + 4);
  header.index_offset = read_le<std::uint64_t>(bytes + 8);
  header.index_packed_size = read_le<std::uint32_t>(bytes + 16);
  header.index_size = read_le<std::uint32_t>(bytes + 20);
  header.index_crc = read_le<std::uint32_t>(bytes + 24);
  return header;
}

std::vector<std::uint8_t> EncodePakIndex(const std::vector<PakEntry>& entries) {
  std::vector<std::uint8_t> out;
  for (const PakEntry& e : entries) {
    append_le(out, static_cast<std::uint16_t>(e.name.size()));
    out.insert(out.end(), e.name.begin(), e.name.end());
    append_le(out, e.offset);
    append_le(out, e.stored_size);
    append_le(out, e.size);
    append_le(out, e.flags);
    append_le(out, e.crc);
  }
  return out;
}

bool DecodePakIndex(const std::uint8_t* bytes, std::size_t size, std::uint32_t count, std::vector<PakEntry>* entries,
                    std::string* error) {
  le_reader in({bytes, size});
  // On failure the list keeps the records decoded before the bad one, so use it only when the
  // result is true.
  entries->clear();
  // The smallest record bounds what a stated count may reserve.
  entries->reserve(std::min<std::size_t>(count, size / kMinRecord));
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::optional<std::uint16_t> length = in.read<std::uint16_t>();
    // A missing length passes this test and is reported as truncation below, not as a bad name.
    if (length && (*length == 0 || *length > kPakMaxName)) {
      *error = "bad entry name";
      return false;
    }
    const auto name = length ? in.bytes(*length) : std::nullopt;
    const auto offset = in.read<std::uint64_t>();
    const auto stored_size = in.read<std::uint32_t>();
    const auto file_size = in.read<std::uint32_t>();
    const auto flags = in.read<std::uint32_t>();
    const auto crc = in.read<std::uint32_t>();
    if (!name || !offset || !stored_size || !file_size || !flags || !crc) {
      *error = "index truncated";
      return false;
    }
    PakEntry entry;
    entry.name.assign(name->begin(), name->end());
    entry.offset = *offset;
    entry.stored_size = *stored_size;
    entry.size = *file_size;
    entry.flags = *flags;
    entry.crc = *crc;
    entries->push_back(std::move(entry));
  }
  if (in.remaining() != 0) {
    *error = "index longer than its entries";
    return false;
  }
  return true;
}

bool CheckPakEntry(const PakEntry& entry, std::uint64_t file_size, std::string* error) {
  // The offset is compared with the file size first, so the subtraction cannot wrap; adding offset
  // and stored size instead could overflow. In a 100-byte file, offset 90 allows a stored size of
  // 10 but not 11.
  if (entry.offset < kPakHeaderSize || entry.offset > file_size || entry.stored_size > file_size - entry.offset) {
    *error = "data outside the file";
    return false;
  }
  if ((entry.flags & ~kPakDeflated) != 0) {
    *error = "unknown flags";
    return false;
  }
  if ((entry.flags & kPakDeflated) == 0 && entry.stored_size != entry.size) {
    *error = "stored size differs from size";
    return false;
  }
  // For example, 10 stored bytes may claim at most 10 * 1032 + 64 = 10384 bytes.
  if ((entry.flags & kPakDeflated) != 0 && entry.size > MaxInflatedSize(entry.stored_size)) {
    *error = "size larger than the data can hold";
    return false;
  }
  return true;
}

}  // namespace sorvane::archive
