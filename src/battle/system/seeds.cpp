/*
 * Mixes four seed variables with the floor's kind and id into the battle's seed words, and derives
 * separate 64-bit streams from those. Unless the words end up all zero, the same variables and
 * floor give the same words, and so the same streams.
 */
#include "battle/system/seeds.h"

#include <bit>
#include <utility>

#include "data/state/game_variables.h"

namespace sorvane::battle {

namespace {

void step_words(seed_words_t& w, int n) {
  Xorshift::xorshift_t<128> engine(w[0], w[1], w[2], w[3]);
  engine.discard(static_cast<std::uint64_t>(n));
  w = {engine.x, engine.y, engine.z, engine.w};
}

// r = 1..6 swaps one pair of words; 0 and negative remainders swap nothing.
void swap_by_remainder(seed_words_t& w, int r) {
  static constexpr int pairs[7][2] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
  if (r <= 0) return;
  std::swap(w[pairs[r][0]], w[pairs[r][1]]);
}

}  // namespace

seed_words_t battle_seed_words(const seed_words_t& variables, std::int32_t floor_kind, std::int32_t floor_id) {
  seed_words_t w = variables;
  const auto k = static_cast<std::uint32_t>(floor_kind);
  const auto f = static_cast<std::uint32_t>(floor_id);
  // n lies between 3 and 34: kind 0x50000 and id 12 give 5 XOR 12 = 9, so 12 steps.
  const int n = static_cast<int>(((k >> 16) & 0x1F) ^ (f & 0x1F)) + 3;
  step_words(w, n);
  // Id 12 leaves remainder 5, which swaps words 1 and 3.
  swap_by_remainder(w, floor_id % 7);
  step_words(w, n);
  // An all-zero xorshift state yields only zeros however often it is stepped, so it must not be
  // passed on.
  if (w[0] == 0 && w[1] == 0 && w[2] == 0 && w[3] == 0) {
    const Xorshift::xorshift_t<128> fresh;
    w = {fresh.x, fresh.y, fresh.z, fresh.w};
  }
  return w;
}

seed_words_t battle_seed_words() {
  seed_words_t variables{};
  for (std::size_t i = 0; i < 4; ++i) {
    variables[i] =
        static_cast<std::uint32_t>(data::get_variable(static_cast<std::int64_t>(data::var::seed_word_0 + i)));
  }
  return battle_seed_words(variables, data::get_variable(6), data::get_variable(7));
}

Xorshift::xorshift_t<64> derive_rng(const seed_words_t& seeds, std::uint32_t salt, std::uint64_t skip) {
  // Salt 30 picks word 2 and rotates it by 30. The fixed nonzero word keeps the state from being
  // all zero even when the picked seed word is 0.
  Xorshift::xorshift_t<64> rng(0xCBBF7A44u, std::rotl(seeds[salt & 3], static_cast<int>(salt & 31)));
  rng.discard(skip);
  return rng;
}

}  // namespace sorvane::battle
