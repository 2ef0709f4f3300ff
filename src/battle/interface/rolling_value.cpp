/*
 * Rolls a shown number toward its target: set stores the target, and step closes the gap call by
 * call until it clears moving.
 */
#include "battle/interface/rolling_value.h"

#include <algorithm>
#include <cmath>

#include "core/numbers.h"

namespace sorvane::Interface {

bool rolling_value_t::set(std::int32_t value, bool at_once) {
  target = value;
  if (std::isnan(shown)) {
    const std::int32_t before = whole();
    shown = value;
    moving = false;
    return value != before;
  }
  if (at_once) {
    // The gap is already zero, but moving stays on so that the next step still returns true once.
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
  const std::int32_t before = whole();
  // A gap of 16 gives 16^0.75 = 8, so a dt of 0.01 moves 1.2; the min below stops a long dt from
  // overshooting.
  const double s = std::pow(std::fabs(d), 0.75) * dt * 15.0;
  shown += std::copysign(std::min(s, std::fabs(d)), d);
  return whole() != before;
}

std::int32_t rolling_value_t::whole() const { return to_int32_or_min(shown); }

}  // namespace sorvane::Interface
