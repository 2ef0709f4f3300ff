// A unit's change of a value (its HP) over one action, made by the rules engine and shown by the
// presentation: the value before the first change, after the last, its maximum and the sum of the
// changes.
#pragma once

#include <cstdint>
#include <limits>

namespace sorvane::battle::logic {

struct stat_change_t {
  double before = std::numeric_limits<double>::quiet_NaN();  // NaN until set
  double after = 0.0;
  double maximum = 0.0;
  double delta = 0.0;
  // The effective change is bounded by what the value can still take.
  bool limited = false;
  std::int32_t kind = 0;  // the kind of the last change
};

}  // namespace sorvane::battle::logic
