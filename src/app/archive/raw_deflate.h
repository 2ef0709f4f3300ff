// zlib raw deflate streams (window bits 15, no zlib header), as the packed archives and the "ZF"
// blocks store them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace sorvane::archive {

// The raw deflate stream of the bytes at the level (-1 = zlib's default, 0 to 9), memory level 8,
// default strategy. nullopt on a zlib error or a bad level.
std::optional<std::vector<std::uint8_t>> RawDeflate(const void* data, std::size_t count, int level);

// Inflates a raw deflate stream into exactly `out_size` bytes. With `whole` the stream must end
// exactly there and use every input byte; without it only the first `out_size` bytes are wanted
// and inflation stops once they are produced. False when the stream is broken or yields another
// length.
bool RawInflate(const void* packed, std::size_t packed_size, std::uint8_t* out, std::size_t out_size,
                bool whole = true);

// The most bytes a raw deflate stream of `packed_size` bytes can inflate to (deflate's best ratio
// is 1032:1), used to refuse stated sizes no stream could produce before allocating them.
inline std::uint64_t MaxInflatedSize(std::uint64_t packed_size) { return packed_size * 1032u + 64u; }

}  // namespace sorvane::archive
