// The rolling number of the gauges: a value shown now that moves toward its target faster the
// farther it is, and jumps the last unit.
#pragma once

#include <cstdint>
#include <limits>

namespace sorvane::Interface {

struct rolling_value_t {
  // The value to show; the smallest int until the first set.
  std::int32_t target = std::numeric_limits<std::int32_t>::min();
  // The value shown now; NaN while nothing has been shown.
  double shown = std::numeric_limits<double>::quiet_NaN();
  bool moving = false;

  // A new target. The first call shows it at once and reports whether its integer part differs from
  // the smallest int; at_once shows it now and reports true; otherwise it rolls later (false).
  bool set(std::int32_t value, bool at_once);
  // One sub-step of dt seconds: |d|^0.75 x dt x 15 toward the target, the last unit in one jump.
  // True when the integer part of the shown value changed.
  bool step(double dt);
  // The shown value as an int (truncated; the smallest int while nothing is shown).
  std::int32_t whole() const;
};

}  // namespace sorvane::Interface
