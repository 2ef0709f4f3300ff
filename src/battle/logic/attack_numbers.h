// The number rules of the attack value that stand apart from the units: the rates of the percents
// an effect record carries, the clamps, the truncation, the sure-kill and infinite values and the
// survival cap, and the extremes that the bonus passives of kinds 6 and 7 collect.
#pragma once

namespace sorvane::battle::logic {

// The rate of one of the three percents of an attack (critical a, miss b, sure kill c): own / 100
// when a + b + c is below 100, else own / max(a + c, the smallest normal double).
double percent_rate(int own, int critical, int miss, int sure_kill);

// r when it is above 1, else 1; a NaN value also becomes 1.
double at_least_one(double r);

// The integer part of r, toward zero, kept in floating point: the largest float and infinities
// stay what they are, no integer conversion overflows.
double integer_part(double r);

// The value of a sure kill: the largest double below 10^d, d = floor(log10(max(hp, max_hp, r))) + 1.
double sure_kill_value(double target_hp, double stored_max_hp, double r);

// The value of an infinite attack: max(the largest double below floor(h + 1), h).
double infinite_value(double stored_max_hp);

// The cap that leaves a unit alive: when target_hp - r is below 1, target_hp - 1.0000000000000002.
double surviving_value(double target_hp, double r);

// The extremes of a set of bonus values: the smallest negative one and the largest non-negative
// one, each 0 when none was seen; NaN values are not seen.
struct extremes_t {
  double lowest = 0.0;
  double highest = 0.0;

  void see(double value);
  double sum() const { return lowest + highest; }
};

}  // namespace sorvane::battle::logic
