// Float to integer conversion for values that come from data or arithmetic the effects do not
// control (battle data, scripts, tracks that overshoot): truncated toward zero, saturated at the
// ends of the integer's range, NaN as 0, so that no conversion is undefined.
#pragma once

#include <cmath>
#include <limits>

template <class Int>
Int saturating_cast(double value) {
  if (std::isnan(value)) return 0;
  constexpr double kLow = static_cast<double>(std::numeric_limits<Int>::min());
  constexpr double kHigh = static_cast<double>(std::numeric_limits<Int>::max());
  if (value <= kLow) return std::numeric_limits<Int>::min();
  if (value >= kHigh) return std::numeric_limits<Int>::max();
  return static_cast<Int>(value);
}
