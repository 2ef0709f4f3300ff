// A double narrowed to a float without undefined behaviour: a value beyond the float range becomes
// the infinity of its sign (a plain conversion of such a value is undefined); NaN stays NaN.
#pragma once

#include <limits>

namespace sorvane {

inline float to_float_saturated(double x) noexcept {
  constexpr double kHighest = std::numeric_limits<float>::max();
  if (x > kHighest) return std::numeric_limits<float>::infinity();
  if (x < -kHighest) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(x);
}

}  // namespace sorvane
