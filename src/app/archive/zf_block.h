// "ZF" blocks: a small header before a raw deflate stream, used by save files.
// Layout (little-endian): "ZF" (0x5A 0x46), uint16 version 1, uint32 unpacked size,
// uint32 packed size (bytes of the stream), then the stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// The largest unpacked size UncompressBlock accepts unless told otherwise.
inline constexpr std::size_t kZfMaxUnpackedSize = 256u * 1024u * 1024u;
inline constexpr std::size_t kZfHeaderSize = 12;

// Packs `count` bytes at the zlib level (-1 = zlib's default). The whole block is returned and its
// byte count stored in *packed_size (when given); empty (and size 0) on failure.
std::vector<std::uint8_t> CompressBlock(int level, const void* data, std::size_t count, std::size_t* packed_size);

// Unpacks a block of `block_size` bytes. Refused (nullopt, logged): a block shorter than its
// header, another magic or version, a packed size beyond the bytes present, an unpacked size over
// `max_unpacked` or over what the stream could hold, and a stream that does not inflate to exactly
// the stated size. *unpacked_size gets the byte count (0 on failure).
std::optional<std::vector<std::uint8_t>> UncompressBlock(const void* block, std::size_t block_size,
                                                         std::size_t* unpacked_size,
                                                         std::size_t max_unpacked = kZfMaxUnpackedSize);
