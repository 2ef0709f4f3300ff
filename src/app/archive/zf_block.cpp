/*
 * Packs bytes into a self-describing block and unpacks them again, using the raw deflate helpers
 * for the stream. Unpacking checks the header fields in order before allocating, so each step can
 * rely on the ones before it. Its failures leave through Refuse, which logs the reason and zeroes
 * the reported size.
 */
#include "app/archive/zf_block.h"

#include <cstring>
#include <limits>

#include "app/archive/raw_deflate.h"
#include "core/little_endian.h"
#include "core/log.h"

namespace {

std::optional<std::vector<std::uint8_t>> Refuse(std::size_t* unpacked_size, const char* why) {
  DebugPrintf("UncompressBlock: %s", why);
  if (unpacked_size) *unpacked_size = 0;
  return std::nullopt;
}

}  // namespace

std::vector<std::uint8_t> CompressBlock(int level, const void* data, std::size_t count, std::size_t* packed_size) {
  // Cleared first so that the early returns below already report failure.
  if (packed_size) *packed_size = 0;
  if (count > std::numeric_limits<std::uint32_t>::max()) return {};
  auto stream = sorvane::archive::RawDeflate(data, count, level);
  if (!stream || stream->size() > std::numeric_limits<std::uint32_t>::max()) return {};
  std::vector<std::uint8_t> block(kZfHeaderSize + stream->size());
  block[0] = 'Z';
  block[1] = 'F';
  sorvane::write_le<std::uint16_t>(&block[2], 1);
  sorvane::write_le<std::uint32_t>(&block[4], static_cast<std::uint32_t>(count));
  sorvane::write_le<std::uint32_t>(&block[8], static_cast<std::uint32_t>(stream->size()));
  if (!stream->empty()) std::memcpy(&block[kZfHeaderSize], stream->data(), stream->size());
  // This count includes the 12-byte header, unlike the packed size stored inside it: a 100-byte
  // stream gives 112 here.
  if (packed_size) *packed_size = block.size();
  return block;
}

std::optional<std::vector<std::uint8_t>> UncompressBlock(const void* block, std::size_t block_size,
                                                         std::size_t* unpacked_size, std::size_t max_unpacked) {
  const auto* bytes = static_cast<const std::uint8_t*>(block);
  if (bytes == nullptr || block_size < kZfHeaderSize) return Refuse(unpacked_size, "block too short.");
  if (bytes[0] != 'Z' || bytes[1] != 'F') return Refuse(unpacked_size, "not a ZF block.");
  if (sorvane::read_le<std::uint16_t>(bytes + 2) != 1) return Refuse(unpacked_size, "unknown block version.");
  const std::uint32_t unpacked = sorvane::read_le<std::uint32_t>(bytes + 4);
  const std::uint32_t packed = sorvane::read_le<std::uint32_t>(bytes + 8);
  // The length check above keeps this subtraction from wrapping. Bytes after the stated stream are
  // accepted and ignored.
  if (packed > block_size - kZfHeaderSize) return Refuse(unpacked_size, "block truncated.");
  // Both limits come before the allocation, so a tiny block cannot demand a huge buffer: 10 packed
  // bytes allow at most 10384, however large max_unpacked is.
  if (unpacked > max_unpacked || unpacked > sorvane::archive::MaxInflatedSize(packed))
    return Refuse(unpacked_size, "unpacked size too large.");
  std::vector<std::uint8_t> out(unpacked);
  if (!sorvane::archive::RawInflate(bytes + kZfHeaderSize, packed, out.data(), out.size()))
    return Refuse(unpacked_size, "broken stream.");
  if (unpacked_size) *unpacked_size = out.size();
  return out;
}
