/*
 * Solves a u² + b u + c = y with u = x + d for the three points as a 3 by 4 matrix, and returns
 * the coefficients with the shift d.
 */
#include "battle/interface/parabola.h"

#include <array>
#include <cmath>

namespace sorvane::Interface {

std::optional<parabola_t> fit_parabola(float x0, float y0, float x1, float y1, float x2, float y2) {
  // The shift keeps the first two points off u = 0.
  float d = 0.0f;
  while (x0 + d == 0.0f || x1 + d == 0.0f) d += 1.0f;

  const std::array<float, 3> xs{x0, x1, x2};
  const std::array<float, 3> ys{y0, y1, y2};
  std::array<std::array<float, 4>, 3> m{};
  for (std::size_t i = 0; i < 3; ++i) {
    const float u = xs[i] + d;
    m[i] = {u * u, u, 1.0f, ys[i]};
  }
  // Gauss-Jordan elimination without row exchanges.
  for (std::size_t p = 0; p < 3; ++p) {
    const float pivot = m[p][p];
    // The first two pivots are u0² and u1 (1 - u1 / u0), hence the shift: with x0 = 0 and x1 = -1
    // it ends at d = 2.
    if (pivot == 0.0f || !std::isfinite(pivot)) return std::nullopt;
    for (float& v : m[p]) v /= pivot;
    for (std::size_t r = 0; r < 3; ++r) {
      if (r == p) continue;
      const float factor = m[r][p];
      for (std::size_t k = 0; k < 4; ++k) m[r][k] -= factor * m[p][k];
    }
  }
  const parabola_t fit{m[0][3], m[1][3], m[2][3], d};
  if (!std::isfinite(fit.a) || !std::isfinite(fit.b) || !std::isfinite(fit.c)) return std::nullopt;
  return fit;
}

}  // namespace sorvane::Interface
