// A number shown on the display that rolls toward its value instead of jumping: the first value
// shows at once; later ones roll at a speed that grows with the remaining distance and snap within
// one unit. The gauges and the miasma overlay show their values through it.
#pragma once

#include <cstdint>
#include <limits>

namespace sorvane::Interface {

struct rolling_value_t {
  // The value to show; the int minimum until set.
  std::int32_t target = std::numeric_limits<std::int32_t>::min();
  // The value shown now; NaN until something was shown.
  double shown = std::numeric_limits<double>::quiet_NaN();
  bool moving = false;

  // Sets the value to show. The first value shows at once (true unless it is the int minimum);
  // at_once shows it now (true); otherwise it rolls there through step (false).
  bool set(std::int32_t value, bool at_once);
  // One roll of dt: min(|d|^0.75 × dt × 15, |d|) toward the value, the last unit in one jump.
  // True when the integer part of the shown value changed.
  bool step(double dt);
};

}  // namespace sorvane::Interface
