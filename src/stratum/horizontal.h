// A pair of horizontal coordinates {x, y}: a cell position on a floor (ints, x the column, y the
// row) or a fractional position or plane vector (floats). An unset int coordinate holds the smallest
// int, an unset float coordinate a quiet NaN.
#pragma once

#include <climits>
#include <limits>

namespace sorvane {

inline constexpr int unset_int = INT_MIN;
inline constexpr float unset_float = std::numeric_limits<float>::quiet_NaN();

template <class T>
struct horizontal_t {
  T x;
  T y;

  friend constexpr bool operator==(const horizontal_t&, const horizontal_t&) = default;
};

}  // namespace sorvane
