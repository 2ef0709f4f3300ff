// Small numeric helpers shared by the game code: rounding halves to even, limiting, linear mapping,
// wrapping into a period, and short formatting.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sorvane {

// The nearest whole number, halves going to the even neighbour (2.5 → 2, -2.5 → -2, 3.5 → 4).
// NaN and infinities come back unchanged.
float round_half_even(float x) noexcept;
double round_half_even_double(double x) noexcept;

// Converts to int32 as the processor's truncating conversion does: NaN and values outside the int32
// range give 0x80000000.
std::int32_t to_int32_or_min(float x) noexcept;
std::int32_t to_int32_or_min(double x) noexcept;
// Truncates toward zero into the int32 range: NaN gives 0, values beyond the range its nearest end.
std::int32_t to_int32_clamped(double x) noexcept;
// round_half_even followed by that conversion.
inline std::int32_t round_half_even_int(float x) noexcept { return to_int32_or_min(round_half_even(x)); }
inline std::int32_t round_half_even_int(double x) noexcept { return to_int32_or_min(round_half_even_double(x)); }

// The value limited to [low, high].
int clamp(int value, int low, int high) noexcept;

// x mapped linearly from [a, b] onto [c, d]. When a = b the fraction is 1; when c = d the result is c.
double lerp_map(double x, double a, double b, double c, double d) noexcept;

// Wraps a value into [0, period). A period of 0 or less gives 0, NaN stays NaN, -inf gives 0 and
// +inf gives the period.
struct float_modulo_t {
  float period = 0.0f;

  float operator()(float x) const noexcept { return (*this)(x, period); }
  float operator()(float x, float period) const noexcept;
};

// printf-style formatting into a 64-byte buffer; longer results are cut (always zero-terminated).
// Returns the number of characters written.
std::size_t format_to_64(char (&buffer)[64], const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace sorvane
