/*
 * Bounds HP numbers for the gauges and compares a value's share of its maximum with a configured
 * threshold, keeping no state.
 */
#include "battle/interface/gauge_values.h"

#include <algorithm>
#include <cmath>

#include "core/numbers.h"
#include "data/bt_config.h"

namespace sorvane::Interface {

hp_values_t clamp_hp(double value, double maximum) {
  // A NaN maximum fails this comparison and becomes 1, so (5, NaN) gives {1, 1}.
  const double max_value = maximum >= 1.0 ? maximum : 1.0;
  double clamped = std::isnan(value) ? 0.0 : std::min(value, max_value);
  if (clamped < 0.0) clamped = 0.0;
  return {to_int32_clamped(clamped), to_int32_clamped(max_value)};
}

bool is_hungry(int value, int maximum, float threshold) {
  const float ratio = static_cast<float>(value) / static_cast<float>(maximum);
  return threshold > ratio;
}

float hunger_threshold() { return battle::bt_config_float(24, 0.0f); }

}  // namespace sorvane::Interface
