// The parabola through three points, as the direction arrow and the hop and step moves use it.
#pragma once

#include <optional>

namespace sorvane::Interface {

// y = a (x + d)^2 + b (x + d) + c through the three points; callers evaluate at x + d.
struct parabola_t {
  float a = 0.0f;
  float b = 0.0f;
  float c = 0.0f;
  float d = 0.0f;
  // The height at x.
  float at(float x) const {
    const float u = x + d;
    return a * u * u + b * u + c;
  }
};

// No fit when the points give no single parabola (two equal x values make a zero pivot).
std::optional<parabola_t> fit_parabola(float x0, float y0, float x1, float y1, float x2, float y2);

}  // namespace sorvane::Interface
