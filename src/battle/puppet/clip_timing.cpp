/*
 * Brings a clip's start offset into its length, for a plain play and for a counted one.
 */
#include "battle/puppet/clip_timing.h"

#include <cfloat>
#include <cmath>

namespace sorvane::puppet {

bool positive_finite(double v) { return v > 0.0 && std::isfinite(v); }

double wrapped_offset(double offset, double length) {
  if (!positive_finite(length)) return 0.0;
  if (!(offset < DBL_MAX)) return length;
  double start = std::fmod(offset, length);
  // fmod keeps the sign of the offset: -0.5 in a clip of 2 seconds becomes 1.5.
  if (start < 0.0) start += length;
  return start;
}

void normalise_count(double length, double& offset, int& count) {
  if (positive_finite(length)) {
    if (offset < DBL_MAX) {
      while (count > 0 && length <= offset) offset -= length, --count;
    } else {
      offset = length;
      count = 0;
    }
  } else {
    offset = 0.0;
  }
  if (count < 0) count = 0;
}

}  // namespace sorvane::puppet
