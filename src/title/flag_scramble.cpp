// Scrambling the gallery flag file's names.
#include "title/flag_scramble.h"

#include "core/little_endian.h"

namespace title {

bool ScrambleFlagNames(std::span<std::uint8_t> data, std::int32_t mode, std::uint32_t seed, std::uint32_t key) {
  if (mode == 0) return true;
  if (mode != 1 && mode != 2) return false;
  std::uint32_t running = seed;
  const std::size_t words = data.size() / 4;
  for (std::size_t i = 0; i < words; ++i) {
    // The running value is remade every 256 words, the first included. Mode 2 inverts it, so word
    // 0 is XORed with ~seed + key; mode 1 turns 0 into 1 and other values into 0.
    if (i % 256 == 0) running = mode == 2 ? ~running : (running == 0 ? 1U : 0U);
    running += key;
    std::uint8_t* word = data.data() + 4 * i;
    sorvane::write_le<std::uint32_t>(word, sorvane::read_le<std::uint32_t>(word) ^ running);
  }
  return true;
}

}  // namespace title
