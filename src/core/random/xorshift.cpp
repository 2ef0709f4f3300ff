/*
 * Builds the seeding, chance and ranged draws of the three generators on their step functions.
 * Integer ranges go through signed_inclusive or uniform_below, which may step a generator more
 * than once, while a chance or a float takes at most one step. The shared functions all step one
 * static 128-bit state, so a draw through one shifts what the others return next.
 */
#include "core/random/xorshift.h"

#include <cmath>
#include <utility>

#include "core/random/seed_source.h"

namespace sorvane::Xorshift {

namespace {

// A non-zero word from the seed source when one comes within four draws; 0 otherwise.
std::uint32_t nonzero_seed_word() {
  std::uint32_t word = 0;
  for (int draw = 0; draw < 4 && word == 0; ++draw) word = seed_word();
  return word;
}

// A value in [a, b] (either order): a + a value below b - a + 1 drawn from `draw`, whose values are
// uniform over [0, max_draw].
template <class Draw>
std::int32_t signed_inclusive(std::int32_t a, std::int32_t b, Draw&& draw, std::uint32_t max_draw) {
  if (a > b) std::swap(a, b);
  // Widening first keeps the difference from overflowing: the full int range gives n = 2^32, above
  // max_draw, so one draw is used as it is.
  const std::uint64_t n = std::uint64_t(std::int64_t(b) - std::int64_t(a)) + 1;
  // The sum wraps modulo 2^32 in unsigned arithmetic, which brings negative ends out right: a = -5
  // with offset 7 is 0xFFFFFFFB + 7 = 2.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + uniform_below(draw, max_draw, n));
}

}  // namespace

xorshift_t<32>::xorshift_t() : x(nonzero_seed_word()) {
  if (x == 0) x = 2463534242u;
}

bool xorshift_t<32>::chance_in(std::uint32_t& state, double p) noexcept {
  if (p >= 1.0) return true;
  if (p <= 0.0) return false;
  return draw(state) / 2147483648.0 < p;
}

std::uint32_t xorshift_t<32>::uniform_below_in(std::uint32_t& state, std::uint32_t n) {
  // The limit must match the 31-bit draw. For n = 10, 2147483647 / 10 is 214748364, so draws from
  // 2147483640 up are rejected and drawn again.
  return Xorshift::uniform_below([&state] { return draw(state); }, 0x7FFFFFFFu, n);
}

std::int32_t xorshift_t<32>::uniform_int_in(std::uint32_t& state, std::int32_t a, std::int32_t b) {
  return signed_inclusive(
      a, b, [&state] { return draw(state); }, 0x7FFFFFFFu);
}

xorshift_t<64>::xorshift_t() { set_state(random_seed64()); }

std::int32_t xorshift_t<64>::uniform_int(std::int32_t a, std::int32_t b) {
  return signed_inclusive(
      a, b, [this] { return next32(); }, 0xFFFFFFFFu);
}

xorshift_t<128>::xorshift_t() {
  x = nonzero_seed_word();
  y = nonzero_seed_word();
  z = nonzero_seed_word();
  w = nonzero_seed_word();
  // One zero word is harmless; four would make every later draw 0.
  if ((x | y | z | w) == 0) *this = fallback();
}

bool xorshift_t<128>::chance(double p) noexcept {
  if (p >= 1.0) return true;
  // The negated test also catches NaN, for which every ordered comparison is false.
  if (!(p > 0.0)) return false;
  return p > next() / 4294967296.0;
}

float xorshift_t<128>::uniform_float(float low, float high) noexcept {
  const float unit = static_cast<float>(next()) * (1.0f / 4294967296.0f);
  return low + (high - low) * unit;
}

xorshift_t<128>& shared_state() {
  static xorshift_t<128> state;
  return state;
}

std::uint32_t shared_next() { return shared_state().next(); }

float shared_uniform_float(const float_range_t& range) { return shared_state().uniform_float(range.low, range.high); }

double shared_uniform_double(double low, double high) { return shared_state().uniform_double(low, high); }

std::int32_t shared_uniform_int(std::int32_t lo, std::int32_t hi) {
  xorshift_t<128>& gen = shared_state();
  return signed_inclusive(
      lo, hi, [&gen] { return gen.next(); }, 0xFFFFFFFFu);
}

}  // namespace sorvane::Xorshift

namespace sorvane {

// The range holds 2^31 values, which divide 2^32 evenly, so no draw is rejected: one step, keeping
// the word's low 31 bits.
std::int32_t global_rand() { return Xorshift::shared_uniform_int(0, 0x7FFFFFFF); }

}  // namespace sorvane
