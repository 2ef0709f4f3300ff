// The scramble of the gallery's flag file: the seen names are XORed word by word with a running
// value built from the file's seed and the gallery's key. The same call scrambles and unscrambles.
#pragma once

#include <cstdint>
#include <span>

namespace title {

// Scrambles data in place with the given mode (0 plain, 1 or 2 scrambled); a trailing part of 1 to
// 3 bytes stays as it is. Returns false for any other mode, leaving data unchanged.
bool ScrambleFlagNames(std::span<std::uint8_t> data, std::int32_t mode, std::uint32_t seed, std::uint32_t key);

}  // namespace title
