#include "battle/system/band_remap.h"

namespace sorvane::battle {
namespace {

// A band stretched linearly onto its output band, in doubles from the bands' own ends; whether the
// streak is long enough to force the outcome (needed 0 never forces).
bool stretch(double& p, double in_start, double in_end, double out_start, double out_end, int needed, int streak) {
  p = out_start + (p - in_start) / (in_end - in_start) * (out_end - out_start);
  return needed > 0 && streak >= needed;
}

}  // namespace

bool band_remap(double& p, int streak) {
  if (p <= 0.15) return stretch(p, 0.0, 0.15, -0.001, 0.175, 1, streak);
  if (p <= 0.3) return stretch(p, 0.15, 0.3, 0.149, 0.325, 2, streak);
  if (p <= 0.45) return stretch(p, 0.3, 0.45, 0.299, 0.475, 0, streak);
  if (p < 0.55) return streak >= 3;
  if (p < 0.7) return stretch(p, 0.55, 0.7, 0.525, 0.701, 0, streak);
  if (p < 0.85) return stretch(p, 0.7, 0.85, 0.675, 0.851, 2, streak);
  return stretch(p, 0.85, 1.0, 0.825, 1.001, 1, streak);
}

}  // namespace sorvane::battle
