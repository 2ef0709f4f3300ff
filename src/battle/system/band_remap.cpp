#include "battle/system/band_remap.h"

namespace sorvane::battle {
namespace {

constexpr double in_width = 0.15;
constexpr double out_width = 0.176;

// The band's streak length to force an outcome; 0 never forces.
bool stretch(double& p, double in_start, double out_start, int needed, int streak) {
  p = out_start + (p - in_start) / in_width * out_width;
  return needed > 0 && streak >= needed;
}

}  // namespace

bool band_remap(double& p, int streak) {
  if (p <= 0.15) return stretch(p, 0.0, -0.001, 1, streak);
  if (p <= 0.3) return stretch(p, 0.15, 0.149, 2, streak);
  if (p <= 0.45) return stretch(p, 0.3, 0.299, 0, streak);
  if (p < 0.55) return streak >= 3;
  if (p < 0.7) return stretch(p, 0.55, 0.525, 0, streak);
  if (p < 0.85) return stretch(p, 0.7, 0.675, 2, streak);
  return stretch(p, 0.85, 0.825, 1, streak);
}

}  // namespace sorvane::battle
