#include "script/bindings/number_conversion.h"

#include <cmath>
#include <limits>

namespace sorvane::script {

namespace {

// Truncates toward zero and clamps to [low, high]; NaN gives 0. The bounds are compared as doubles
// before any conversion, so the final cast never sees a value outside the target type.
template <class Int>
Int Saturate(double number) {
  if (std::isnan(number)) return 0;
  const double truncated = std::trunc(number);
  constexpr double kLow = static_cast<double>(std::numeric_limits<Int>::min());
  // 2^(bits-1): the first value above the range (exact as a double, unlike the maximum itself).
  constexpr double kAboveHigh = -kLow;
  if (truncated < kLow) return std::numeric_limits<Int>::min();
  if (truncated >= kAboveHigh) return std::numeric_limits<Int>::max();
  return static_cast<Int>(truncated);
}

constexpr double kTwoTo31 = 2147483648.0;

}  // namespace

std::int32_t ToInt32(double number) {
  // Scripts write 32-bit words in hex (0x80000000 for an unset cell, 0xFFFFFFFF for -1): a whole
  // number from 2^31 up to 2^32 is such a word and reads as its signed value.
  const double truncated = std::trunc(number);
  if (truncated >= kTwoTo31 && truncated < 2.0 * kTwoTo31)
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(truncated));
  return Saturate<std::int32_t>(number);
}

std::uint32_t ToUInt32(double number) {
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(Saturate<std::int64_t>(number)));
}

}  // namespace sorvane::script
