/*
 * Blends the values held for each pivot combination into one, reading the pivot table and weights
 * that the context holds at the time of the call, so a pivot evaluation must come first. Floats go
 * straight through the shared blend, while integers take their own path because of their rounding.
 */
#include "live2d/context/pivot_interpolation.h"

#include <cstddef>

#include "live2d/context/model_context.h"

namespace live2d {
namespace {

// Truncation hits the finished sum, not the difference: from 5 to 2 at 0.5 gives 3.5, so 3.
int lerp_int(int a, int b, float t) { return static_cast<int>(static_cast<float>(b - a) * t + static_cast<float>(a)); }

}  // namespace

namespace pivot_detail {
const std::uint16_t* table_of(ModelContext& context) { return context.pivot_table(); }
const float* weights_of(ModelContext& context) { return context.pivot_weights(); }
}  // namespace pivot_detail

using pivot_detail::blend;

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
    // Halves the corners in place, as each write lands at or below the pair just read: 10, 20, 30,
    // 40 at weights 0.5 become 15, 35, then 25.
    for (int m = 0, count = corners; m < interpolating; ++m, count /= 2) {
      for (int j = 0; j < count; j += 2) step[j / 2] = lerp_int(step[j], step[j + 1], t[m]);
    }
    return step[0];
  }
  const float sum =
      blend(table, t, interpolating, [values](int combination) { return static_cast<float>(values[combination]); });
  return static_cast<int>(sum);
}

}  // namespace live2d
