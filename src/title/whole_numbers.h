// Whole-number helpers for the title's data: every field of its files is untrusted, so sums and
// truncations of them wrap or saturate instead of overflowing.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace title {

// The value truncated toward zero, held to the int32 range (NaN gives 0).
inline std::int32_t TruncInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
    return std::numeric_limits<std::int32_t>::max();
  if (v <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

// A 64-bit result taken back to 32 bits with wrap-around, as the stored 32-bit arithmetic does.
inline std::int32_t Wrap(std::int64_t v) { return static_cast<std::int32_t>(v); }

}  // namespace title
