// The battle's four seed words, drawn from the run's seed variables and the floor, and the
// derivation of the battle's named 64-bit streams from them.
#pragma once

#include <array>
#include <cstdint>

#include "core/random/xorshift.h"

namespace sorvane::battle {

using seed_words_t = std::array<std::uint32_t, 4>;

// From integer game variables 8 to 11, stepped by the floor kind word k (variable 6) and the floor
// id f (variable 7): n = ((bits 16-20 of k) XOR (bits 0-4 of f)) + 3 steps, the swap chosen by
// f mod 7 (truncating), n steps again. All-zero words are replaced from the seed source.
seed_words_t battle_seed_words();
// The same rule over given values.
seed_words_t battle_seed_words(const seed_words_t& variables, std::int32_t floor_kind, std::int32_t floor_id);

// A 64-bit stream: low word 0xCBBF7A44, high word seeds[salt AND 3] rotated left by (salt AND 31),
// stepped `skip` times.
Xorshift::xorshift_t<64> derive_rng(const seed_words_t& seeds, std::uint32_t salt, std::uint64_t skip);

// The salts and skips of the battle's named streams.
struct stream_salt_t {
  std::uint32_t salt;
  std::uint64_t skip;
};
inline constexpr stream_salt_t rlocate_salt{0, 3};
inline constexpr stream_salt_t rtrap_salt{30, 13};
inline constexpr stream_salt_t reloc_salt{16, 11};
inline constexpr stream_salt_t ritem_salt{2, 5};
inline constexpr stream_salt_t racq_salt{16, 7};
inline constexpr stream_salt_t rbomb_salt{22, 17};
inline constexpr stream_salt_t renemy_salt{1, 0};

inline Xorshift::xorshift_t<64> derive_rng(const seed_words_t& seeds, stream_salt_t s) {
  return derive_rng(seeds, s.salt, s.skip);
}

}  // namespace sorvane::battle
