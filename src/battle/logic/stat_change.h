// A unit's change of a value (its HP) over one action, made by the rules engine and shown by the
// presentation: the value before the first change, after the last, its maximum and the sum of the
// changes.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include "core/numbers.h"

namespace sorvane::battle::logic {

struct stat_change_t {
  double before = std::numeric_limits<double>::quiet_NaN();  // NaN until set
  double after = 0.0;
  double maximum = 0.0;
  double delta = 0.0;
  // The effective change is bounded by what the value can still take.
  bool limited = false;
  std::int32_t kind = 0;  // the kind of the last change

  // The change as shown, each value first cut toward zero to an int (NaN counting as 0, values
  // beyond the int range held at its ends, sums taken in 64 bits): a loss never exceeds what was
  // there, a gain never the room up to the maximum; a change that did not reach a bound is
  // after - before.
  std::int32_t effective_delta() const {
    const std::int64_t b = to_int32_clamped(before);
    const std::int64_t a = to_int32_clamped(after);
    const std::int64_t m = to_int32_clamped(maximum);
    const std::int64_t d = to_int32_clamped(delta);
    std::int64_t e = a - b;
    if (d < 0) {
      if (limited || a <= 0) e = std::max(-b, d);
    } else if (d > 0) {
      if (limited || a >= m) e = std::min(d, m - b);
    }
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(e, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
  }
};

// Records one change of a value in the slot: a first change makes the record; a later one keeps the
// first value before, takes the new value, maximum and kind, and adds its delta to the sum.
inline void add_stat_change(std::shared_ptr<stat_change_t>& change, double before, double after, std::int32_t kind,
                            double maximum, double delta) {
  if (!change) {
    change = std::make_shared<stat_change_t>(stat_change_t{before, after, maximum, delta, false, kind});
    return;
  }
  if (std::isnan(change->before)) change->before = before;
  change->after = after;
  change->maximum = maximum;
  change->kind = kind;
  change->delta += delta;
}

}  // namespace sorvane::battle::logic
