/*
 * Reads plain decimal numbers from a bounded text that needs no terminating zero, and narrows
 * numbers to ints without an out-of-range cast.
 */
#include "sprite/sprite_number.h"

#include <cmath>

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

float ParseSpriteNumber(const char** cursor, const char* end) {
  const char* p = *cursor;
  double sign = 1.0;
  if (p < end && *p == '-') {
    sign = -1.0;
    ++p;
  }
  // A lone '-' returns here too, with *cursor still before it, since only p has moved.
  if (p >= end || !IsDigit(*p)) return 0.0f;
  double digits = 0.0;
  int fraction = 0;
  bool point = false;
  while (p < end) {
    if (IsDigit(*p)) {
      digits = digits * 10.0 + (*p - '0');
      if (point) ++fraction;
      ++p;
    } else if (*p == '.' && !point && p + 1 < end && IsDigit(p[1])) {
      point = true;
      ++p;
    } else {
      break;
    }
  }
  *cursor = p;
  // "12.5" arrives here as digits 125 and fraction 1, hence 125 / 10.
  return static_cast<float>(sign * digits / std::pow(10.0, fraction));
}

int ClampToInt(double value, int low, int high) {
  if (std::isnan(value)) return 0;
  const double t = std::trunc(value);
  if (t <= low) return low;
  if (t >= high) return high;
  return static_cast<int>(t);
}
