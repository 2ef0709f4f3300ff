/*
 * Settles NaN, infinities and out-of-range values by explicit tests before the arithmetic or cast
 * that would mishandle them. The float and double entry points forward to shared templates, so
 * both widths follow the same rules. The functions keep no state between calls.
 */
#include "core/numbers.h"

#include <cmath>
#include <cstdarg>
#include <limits>

#include "core/printf.h"

namespace sorvane {

namespace {

template <class Real>
Real round_even(Real x) noexcept {
  if (!std::isfinite(x)) return x;
  const Real low = std::floor(x);
  const Real diff = x - low;  // exact: x and floor(x) share the exponent range
  if (diff > Real(0.5)) return low + 1;
  if (diff < Real(0.5)) return low;
  // Exactly halfway, so the even neighbour wins: for -2.5, low is -3 and fmod gives -1, so the
  // result is -2.
  return std::fmod(low, Real(2)) == 0 ? low : low + 1;
}

template <class Real>
std::int32_t truncate_or_min(Real x) noexcept {
  // [-2^31, 2^31) is exactly representable at both ends in float and double.
  if (!(x >= Real(-2147483648.0) && x < Real(2147483648.0))) return std::numeric_limits<std::int32_t>::min();
  // Only values in range get here, since NaN fails the comparisons too; casting any other value
  // would be undefined.
  return static_cast<std::int32_t>(x);
}

}  // namespace

float round_half_even(float x) noexcept { return round_even(x); }
double round_half_even_double(double x) noexcept { return round_even(x); }

std::int32_t to_int32_or_min(float x) noexcept { return truncate_or_min(x); }
std::int32_t to_int32_or_min(double x) noexcept { return truncate_or_min(x); }

std::int32_t to_int32_clamped(double x) noexcept {
  if (std::isnan(x)) return 0;
  if (x <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  if (x >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(x);
}

int clamp(int value, int low, int high) noexcept {
  if (value < low) return low;
  if (value > high) return high;
  return value;
}

double lerp_map(double x, double a, double b, double c, double d) noexcept {
  // Tested before the fraction, so x and an empty [a, b] have no say here.
  if (c == d) return c;
  const double fraction = a == b ? 1.0 : (x - a) / (b - a);
  return c + (d - c) * fraction;
}

float float_modulo_t::operator()(float x, float period) const noexcept {
  if (std::isnan(x)) return x;
  if (!(period > 0.0f)) return 0.0f;
  // fmod of an infinity would give NaN.
  if (std::isinf(x)) return x < 0 ? 0.0f : period;
  float r = std::fmod(x, period);
  // fmod keeps the sign of x: -1 with period 3 leaves -1, which becomes 2.
  if (r < 0.0f) r += period;
  // A tiny negative remainder plus the period can round up to the period itself.
  if (r >= period) r = 0.0f;
  return r;
}

std::size_t format_to_64(char (&buffer)[64], const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::size_t n = vformat_to(buffer, sizeof buffer, format, args);
  va_end(args);
  return n;
}

}  // namespace sorvane
