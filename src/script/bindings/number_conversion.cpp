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

}  // namespace

std::int32_t ToInt32(double number) { return Saturate<std::int32_t>(number); }

std::uint32_t ToUInt32(double number) {
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(Saturate<std::int64_t>(number)));
}

}  // namespace sorvane::script
