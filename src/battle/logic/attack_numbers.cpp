// The number rules of the attack value.
#include "battle/logic/attack_numbers.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "battle/logic/rule_services.h"

namespace sorvane::battle::logic {

// With critical 60, miss 10 and sure kill 60 the sum is 130, so the critical rate is 60 / 120 =
// 0.5. The lower bound on the divisor turns 0 / 0 into 0 when the miss percent alone reaches 100.
double percent_rate(int own, int critical, int miss, int sure_kill) {
  if (critical + miss + sure_kill < 100) return own / 100.0;
  return own / std::max(static_cast<double>(critical + sure_kill), std::numeric_limits<double>::min());
}

double at_least_one(double r) { return r > 1.0 ? r : 1.0; }

double integer_part(double r) { return std::trunc(r); }

double sure_kill_value(double target_hp, double stored_max_hp, double r) {
  const double largest = std::max(std::max(target_hp, stored_max_hp), r);
  // A largest value of 250 has 3 digits and gives the double just below 1000; exactly 1000 has 4
  // and gives the one just below 10000.
  const double digits = std::floor(std::log10(largest)) + 1.0;
  return std::nextafter(pow10(digits), 0.0);
}

double infinite_value(double stored_max_hp) {
  const double below = std::nextafter(std::floor(stored_max_hp + 1.0), -std::numeric_limits<double>::infinity());
  // For h = 100 the result is just below 101. When h is so large that adding 1 is lost in
  // rounding, the step down would fall below h, so h itself is kept.
  return std::max(below, stored_max_hp);
}

double surviving_value(double target_hp, double r) {
  if (target_hp - r < 1.0) return target_hp - 1.0000000000000002;
  return r;
}

void extremes_t::see(double value) {
  if (value < 0.0) {
    lowest = std::min(lowest, value);
  } else if (value > highest) {
    highest = value;
  }
}

}  // namespace sorvane::battle::logic
