// The numbers the display operations hand the gauges: HP values clamped to the bar, and whether a
// unit is hungry at its TP.
#pragma once

namespace sorvane::Interface {

struct hp_values_t {
  int value = 0;
  int maximum = 1;
};

// The maximum is at least 1; the value lies within 0 and the maximum. NaN counts as 0, and both
// are clamped to the int range before they are truncated.
hp_values_t clamp_hp(double value, double maximum);

// Hungry while value / maximum (single precision) is below the threshold; never for an undefined
// ratio (0 / 0) or an infinite one.
bool is_hungry(int value, int maximum, float threshold);

// The threshold of hunger: btConfig 24, 0 when absent.
float hunger_threshold();

}  // namespace sorvane::Interface
