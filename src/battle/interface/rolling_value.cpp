#include "battle/interface/rolling_value.h"

#include <algorithm>
#include <cmath>

namespace sorvane::Interface {

namespace {

// The integer part of a shown value; NaN counts as the int minimum.
double integer_part(double shown) {
  return std::isnan(shown) ? static_cast<double>(std::numeric_limits<std::int32_t>::min()) : std::trunc(shown);
}

}  // namespace

bool rolling_value_t::set(std::int32_t value, bool at_once) {
  target = value;
  if (std::isnan(shown)) {
    shown = value;
    moving = false;
    return static_cast<double>(value) != integer_part(std::numeric_limits<double>::quiet_NaN());
  }
  if (at_once) {
    moving = true;
    shown = value;
    return true;
  }
  moving = static_cast<double>(value) != shown;
  return false;
}

bool rolling_value_t::step(double dt) {
  if (!moving) return false;
  const double d = static_cast<double>(target) - shown;
  if (std::fabs(d) < 1.0) {
    shown = target;
    moving = false;
    return true;
  }
  const double before = integer_part(shown);
  const double s = std::pow(std::fabs(d), 0.75) * dt * 15.0;
  shown += std::copysign(std::min(s, std::fabs(d)), d);
  return integer_part(shown) != before;
}

}  // namespace sorvane::Interface
