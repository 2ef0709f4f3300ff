#include "app/archive/pak_format.h"

#include "app/archive/raw_deflate.h"

namespace sorvane::archive {
namespace {

void Put(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint64_t Get(const std::uint8_t* p, int bytes) {
  std::uint64_t value = 0;
  for (int i = 0; i < bytes; ++i) value |= static_cast<std::uint64_t>(p[i]) << (8 * i);
  return value;
}

}  // namespace

std::vector<std::uint8_t> EncodePakHeader(const PakHeader& header) {
  std::vector<std::uint8_t> out = {'P', 'A', 'K', kPakVersion};
  Put(out, header.entry_count, 4);
  Put(out, header.index_offset, 8);
  Put(out, header.index_packed_size, 4);
  Put(out, header.index_size, 4);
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
    *error = "unknown PAK version";
    return std::nullopt;
  }
  PakHeader header;
  header.entry_count = static_cast<std::uint32_t>(Get(bytes + 4, 4));
  header.index_offset = Get(bytes + 8, 8);
  header.index_packed_size = static_cast<std::uint32_t>(Get(bytes + 16, 4));
  header.index_size = static_cast<std::uint32_t>(Get(bytes + 20, 4));
  return header;
}

std::vector<std::uint8_t> EncodePakIndex(const std::vector<PakEntry>& entries) {
  std::vector<std::uint8_t> out;
  for (const PakEntry& e : entries) {
    Put(out, e.name.size(), 2);
    out.insert(out.end(), e.name.begin(), e.name.end());
    Put(out, e.offset, 8);
    Put(out, e.stored_size, 4);
    Put(out, e.size, 4);
    Put(out, e.flags, 4);
  }
  return out;
}

bool DecodePakIndex(const std::uint8_t* bytes, std::size_t size, std::uint32_t count,
                    std::vector<PakEntry>* entries, std::string* error) {
  std::size_t pos = 0;
  entries->clear();
  // Each record takes at least 23 bytes, which bounds what a stated count may reserve.
  entries->reserve(std::min<std::size_t>(count, size / 23));
  for (std::uint32_t i = 0; i < count; ++i) {
    if (size - pos < 2) {
      *error = "index truncated";
      return false;
    }
    std::size_t length = static_cast<std::size_t>(Get(bytes + pos, 2));
    pos += 2;
    if (length == 0 || length > kPakMaxName) {
      *error = "bad entry name";
      return false;
    }
    if (size - pos < length + 20) {
      *error = "index truncated";
      return false;
    }
    PakEntry entry;
    entry.name.assign(reinterpret_cast<const char*>(bytes + pos), length);
    pos += length;
    entry.offset = Get(bytes + pos, 8);
    entry.stored_size = static_cast<std::uint32_t>(Get(bytes + pos + 8, 4));
    entry.size = static_cast<std::uint32_t>(Get(bytes + pos + 12, 4));
    entry.flags = static_cast<std::uint32_t>(Get(bytes + pos + 16, 4));
    pos += 20;
    entries->push_back(std::move(entry));
  }
  if (pos != size) {
    *error = "index longer than its entries";
    return false;
  }
  return true;
}

bool CheckPakEntry(const PakEntry& entry, std::uint64_t file_size, std::string* error) {
  if (entry.offset < kPakHeaderSize || entry.offset > file_size ||
      entry.stored_size > file_size - entry.offset) {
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
  if ((entry.flags & kPakDeflated) != 0 && entry.size > MaxInflatedSize(entry.stored_size)) {
    *error = "size larger than the data can hold";
    return false;
  }
  return true;
}

}  // namespace sorvane::archive
