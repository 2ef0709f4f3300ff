// The program's xorshift generators. Their states are plain words so that saved records and the
// effects can keep, copy and step them directly; the order of draws is behaviour.
#pragma once

#include <cstdint>
#include <limits>

#include "core/random/uniform.h"

namespace sorvane::Xorshift {

template <unsigned Bits>
struct xorshift_t;

// One 32-bit word; a step is x ^= x << 13; x ^= x >> 17; x ^= x << 5, and a draw is the new word
// shifted right by one (31 bits).
template <>
struct xorshift_t<32> {
  using result_type = std::uint32_t;

  std::uint32_t x;

  // Seeded from the seed source (never 0, which would stay 0 for ever).
  xorshift_t();
  explicit constexpr xorshift_t(std::uint32_t state) noexcept : x(state) {}

  static constexpr std::uint32_t step(std::uint32_t& state) noexcept {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  static constexpr std::uint32_t draw(std::uint32_t& state) noexcept { return step(state) >> 1; }

  std::uint32_t next() noexcept { return step(x); }
  std::uint32_t draw() noexcept { return draw(x); }
  void discard(std::uint64_t steps) noexcept {
    for (; steps; --steps) step(x);
  }

  // p >= 1: true and p <= 0: false, without a step; otherwise one step and true when
  // draw / 2^31 < p.
  static bool chance_in(std::uint32_t& state, double p) noexcept;
  bool chance(double p) noexcept { return chance_in(x, p); }

  // A value in [0, n) by rejection over 31-bit draws; n = 0 gives 0 without a step.
  static std::uint32_t uniform_below_in(std::uint32_t& state, std::uint32_t n);
  std::uint32_t uniform_below(std::uint32_t n) { return uniform_below_in(x, n); }
  // A value in [a, b] (either order).
  static std::int32_t uniform_int_in(std::uint32_t& state, std::int32_t a, std::int32_t b);

  // Shuffles with indices drawn by uniform_below.
  template <class RandomIt>
  static void shuffle_in(std::uint32_t& state, RandomIt first, RandomIt last) {
    shuffle_with(first, last,
                 [&state](std::uint64_t n) { return uniform_below_in(state, static_cast<std::uint32_t>(n)); });
  }
  template <class RandomIt>
  void shuffle(RandomIt first, RandomIt last) {
    shuffle_in(x, first, last);
  }
};

// A 64-bit state kept as two words, low word first; a step is s ^= s << 13; s ^= s >> 7;
// s ^= s << 17, and the low 32 bits of the new state are its 32-bit draw.
template <>
struct xorshift_t<64> {
  using result_type = std::uint32_t;

  std::uint32_t low;
  std::uint32_t high;

  // Seeded with random_seed64().
  xorshift_t();
  explicit constexpr xorshift_t(std::uint64_t state) noexcept
      : low(static_cast<std::uint32_t>(state)), high(static_cast<std::uint32_t>(state >> 32)) {}
  constexpr xorshift_t(std::uint32_t low_word, std::uint32_t high_word) noexcept : low(low_word), high(high_word) {}

  constexpr std::uint64_t state() const noexcept { return (std::uint64_t(high) << 32) | low; }
  constexpr void set_state(std::uint64_t s) noexcept {
    low = static_cast<std::uint32_t>(s);
    high = static_cast<std::uint32_t>(s >> 32);
  }

  // One step; the new state.
  constexpr std::uint64_t next() noexcept {
    std::uint64_t s = state();
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    set_state(s);
    return s;
  }
  // One step; the low 32 bits of the new state.
  constexpr std::uint32_t next32() noexcept { return static_cast<std::uint32_t>(next()); }
  // One step; the low word / 2^32, in [0, 1).
  double next_unit() noexcept { return next32() / 4294967296.0; }
  void discard(std::uint64_t steps) noexcept {
    for (; steps; --steps) next();
  }

  // A value in [0, n) by rejection over 32-bit draws (n = 0 gives 0 without a step).
  std::uint32_t uniform_below(std::uint32_t n) {
    return Xorshift::uniform_below([this] { return next32(); }, 0xFFFFFFFFu, n);
  }
  // A value in [a, b] (either order).
  std::int32_t uniform_int(std::int32_t a, std::int32_t b);
  // A value in [low, high): low + (high - low) × draw / 2^32.
  double uniform_double(double low_end, double high_end) noexcept {
    return low_end + (high_end - low_end) * next_unit();
  }
  template <class RandomIt>
  void shuffle(RandomIt first, RandomIt last) {
    shuffle_with(first, last, [this](std::uint64_t n) { return uniform_below(static_cast<std::uint32_t>(n)); });
  }

  // A 32-bit uniform random bit generator, for the standard algorithms.
  static constexpr result_type min() noexcept { return 0; }
  static constexpr result_type max() noexcept { return 0xFFFFFFFFu; }
  result_type operator()() noexcept { return next32(); }
};

// Four words x, y, z, w, 16 bytes in that order; a step is t = x ^ (x << 11); x = y; y = z; z = w;
// w = w ^ (w >> 19) ^ t ^ (t >> 8), and the result is the new w.
template <>
struct xorshift_t<128> {
  using result_type = std::uint32_t;

  std::uint32_t x;
  std::uint32_t y;
  std::uint32_t z;
  std::uint32_t w;

  // Four words from the seed source; a word that comes out 0 is drawn again, at most four draws per
  // word. Should all four still be 0, a fixed non-zero state is used instead.
  xorshift_t();
  constexpr xorshift_t(std::uint32_t x0, std::uint32_t y0, std::uint32_t z0, std::uint32_t w0) noexcept
      : x(x0), y(y0), z(z0), w(w0) {}

  // The state used instead of an all-zero one.
  static constexpr xorshift_t fallback() noexcept { return {123456789u, 362436069u, 521288629u, 88675123u}; }

  constexpr std::uint32_t next() noexcept {
    const std::uint32_t t = x ^ (x << 11);
    x = y;
    y = z;
    z = w;
    w = w ^ (w >> 19) ^ t ^ (t >> 8);
    return w;
  }
  void discard(std::uint64_t steps) noexcept {
    for (; steps; --steps) next();
  }

  // The first two words as one 64-bit seed, the first word the high half.
  constexpr std::uint64_t seed64() const noexcept { return (std::uint64_t(x) << 32) | y; }

  // p >= 1: true, p <= 0 or NaN: false, without a step; otherwise one step and true when
  // p > w / 2^32.
  bool chance(double p) noexcept;
  // A value in [lo, hi] (either order) by rejection; the whole 32-bit range takes one word.
  std::uint32_t uniform_inclusive(std::uint32_t lo, std::uint32_t hi) {
    return Xorshift::uniform_inclusive([this] { return next(); }, lo, hi);
  }
  // A value in [min(a, b), max(a, b)); equal ends give that value without a step.
  std::uint32_t uniform_half_open(std::uint32_t a, std::uint32_t b) {
    return Xorshift::uniform_half_open([this] { return next(); }, a, b);
  }
  // low + (high - low) × (next / 2^32), in float and in double.
  float uniform_float(float low, float high) noexcept;
  double uniform_double(double low, double high) noexcept { return low + (high - low) * (next() / 4294967296.0); }

  static constexpr result_type min() noexcept { return 0; }
  static constexpr result_type max() noexcept { return 0xFFFFFFFFu; }
  result_type operator()() noexcept { return next(); }

  friend constexpr bool operator==(const xorshift_t&, const xorshift_t&) noexcept = default;
};

static_assert(sizeof(xorshift_t<128>) == 16);
static_assert(sizeof(xorshift_t<64>) == 8);
static_assert(sizeof(xorshift_t<32>) == 4);

// A pair of float ends for shared_uniform_float.
struct float_range_t {
  float low;
  float high;
};
// The unit range {0, the largest float below 1}.
inline constexpr float_range_t shared_unit_range{0.0f, 0.99999994f};

// The program-wide 128-bit generator, seeded from the seed source on first use. The game steps it
// directly as well as through the functions below; some callers save and replace its words.
xorshift_t<128>& shared_state();
// Its next word.
std::uint32_t shared_next();
// low + (high - low) × (shared_next() / 2^32), in float.
float shared_uniform_float(const float_range_t& range);
// The same in double.
double shared_uniform_double(double low, double high);
// A value in [lo, hi] by the rejection rule over whole words of the shared generator.
std::int32_t shared_uniform_int(std::int32_t lo, std::int32_t hi);

}  // namespace sorvane::Xorshift

namespace sorvane {

// A uniform int in [0, 0x7FFFFFFF] from the program-wide generator.
std::int32_t global_rand();

}  // namespace sorvane
