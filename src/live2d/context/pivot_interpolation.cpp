#include "live2d/context/pivot_interpolation.h"

#include <cmath>
#include <cstddef>

#include "live2d/context/model_context.h"

namespace live2d {
namespace {

// The blend of the 2^n corners, `at(c)` giving the value of combination c. Up to four weights: the
// first step along t0 as a + (b − a) × t0, the later ones as a × (1 − t) + b × t; beyond that the
// sum over every corner of its value times its weight.
template <class At>
float blend(const std::uint16_t* table, const float* t, int n, At at) {
  switch (n) {
    case 0:
      return at(table[0]);
    case 1: {
      const float a = at(table[0]);
      return a + (at(table[1]) - a) * t[0];
    }
    case 2:
    case 3:
    case 4: {
      float step[8];
      const int corners = 1 << n;
      for (int j = 0; j < corners; j += 2) {
        const float a = at(table[j]);
        step[j / 2] = a + (at(table[j + 1]) - a) * t[0];
      }
      for (int m = 1, count = corners / 2; m < n; ++m, count /= 2) {
        for (int j = 0; j < count; j += 2) step[j / 2] = step[j] * (1 - t[m]) + step[j + 1] * t[m];
      }
      return step[0];
    }
    default: {
      const int corners = static_cast<int>(std::pow(2.0f, static_cast<float>(n)));
      float sum = 0;
      for (int j = 0; j < corners; ++j) {
        float weight = 1;
        for (int m = 0; m < n; ++m) weight *= (j >> m) & 1 ? t[m] : 1 - t[m];
        sum += at(table[j]) * weight;
      }
      return sum;
    }
  }
}

int lerp_int(int a, int b, float t) { return static_cast<int>(static_cast<float>(b - a) * t + static_cast<float>(a)); }

}  // namespace

float interpolate_float(ModelContext& context, int interpolating, const float* values) {
  return blend(context.pivot_table(), context.pivot_weights(), interpolating,
               [values](int combination) { return values[combination]; });
}

int interpolate_int(ModelContext& context, int interpolating, const int* values) {
  const std::uint16_t* table = context.pivot_table();
  const float* t = context.pivot_weights();
  if (interpolating == 0) return values[table[0]];
  if (interpolating <= 4) {
    int step[16];
    const int corners = 1 << interpolating;
    for (int j = 0; j < corners; ++j) step[j] = values[table[j]];
    for (int m = 0, count = corners; m < interpolating; ++m, count /= 2) {
      for (int j = 0; j < count; j += 2) step[j / 2] = lerp_int(step[j], step[j + 1], t[m]);
    }
    return step[0];
  }
  const float sum =
      blend(table, t, interpolating, [values](int combination) { return static_cast<float>(values[combination]); });
  return static_cast<int>(sum);
}

void interpolate_points(ModelContext& context, int interpolating, int point_count, const float* const* meshes,
                        float* out, int offset, int stride) {
  const std::uint16_t* table = context.pivot_table();
  const float* t = context.pivot_weights();
  for (int i = 0; i < point_count; ++i) {
    float* to = out + offset + static_cast<long>(i) * stride;
    const std::size_t x = 2 * static_cast<std::size_t>(i);
    to[0] = blend(table, t, interpolating, [meshes, x](int c) { return meshes[c][x]; });
    to[1] = blend(table, t, interpolating, [meshes, x](int c) { return meshes[c][x + 1]; });
  }
}

}  // namespace live2d
