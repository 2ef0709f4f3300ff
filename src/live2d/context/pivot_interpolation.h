// Blending values held per pivot combination by the weights of the last pivot evaluation: the
// context's pivot table names the 2^n combinations (the corners of the interpolation cube) and its
// weight table the n weights. Up to four interpolating parameters are blended as nested linear
// steps, more as a weighted sum over every corner.
#pragma once

#include <cmath>
#include <cstdint>

namespace live2d {

class ModelContext;

namespace pivot_detail {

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

const std::uint16_t* table_of(ModelContext& context);
const float* weights_of(ModelContext& context);

}  // namespace pivot_detail

// The blend of values reached through `at(combination)` (members of per-combination objects).
template <class At>
float interpolate_by(ModelContext& context, int interpolating, At at) {
  return pivot_detail::blend(pivot_detail::table_of(context), pivot_detail::weights_of(context), interpolating, at);
}

// `values` holds one value per combination.
float interpolate_float(ModelContext& context, int interpolating, const float* values);
// The same with every linear step truncated toward zero.
int interpolate_int(ModelContext& context, int interpolating, const int* values);
// `mesh(c)` gives combination c's `point_count` points (x, y); the blend of point i is written at
// out[offset + i × stride] (x) and the float after it (y).
template <class Mesh>
void interpolate_points_by(ModelContext& context, int interpolating, int point_count, Mesh mesh, float* out, int offset,
                           int stride) {
  const std::uint16_t* table = pivot_detail::table_of(context);
  const float* t = pivot_detail::weights_of(context);
  for (int i = 0; i < point_count; ++i) {
    float* to = out + offset + static_cast<long>(i) * stride;
    const long x = 2L * i;
    to[0] = pivot_detail::blend(table, t, interpolating, [&mesh, x](int c) { return mesh(c)[x]; });
    to[1] = pivot_detail::blend(table, t, interpolating, [&mesh, x](int c) { return mesh(c)[x + 1]; });
  }
}

}  // namespace live2d
