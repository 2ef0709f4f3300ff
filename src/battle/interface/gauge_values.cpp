#include "battle/interface/gauge_values.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/bt_config.h"

namespace sorvane::Interface {
namespace {

int to_int(double value) {
  if (std::isnan(value)) return 0;
  const double low = std::numeric_limits<int>::min();
  const double high = std::numeric_limits<int>::max();
  return static_cast<int>(std::clamp(value, low, high));
}

}  // namespace

hp_values_t clamp_hp(double value, double maximum) {
  const double max_value = maximum >= 1.0 ? maximum : 1.0;
  double clamped = std::isnan(value) ? 0.0 : std::min(value, max_value);
  if (clamped < 0.0) clamped = 0.0;
  return {to_int(clamped), to_int(max_value)};
}

bool is_hungry(int value, int maximum, float threshold) {
  const float ratio = static_cast<float>(value) / static_cast<float>(maximum);
  return threshold > ratio;
}

float hunger_threshold() { return battle::bt_config_float(24, 0.0f); }

}  // namespace sorvane::Interface
