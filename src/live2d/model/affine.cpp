// BDAffine each frame: its AffineEnt interpolated from the pivots, placed by its target (the origin
// carried over, the rotation turned by how much the target turns a short probe direction), and the
// rotation, scale and reflection of points about the origin.
#include <cmath>

#include "live2d/context/deformer_contexts.h"
#include "live2d/context/model_context.h"
#include "live2d/context/pivot_interpolation.h"
#include "live2d/id/id.h"
#include "live2d/model/base_data.h"
#include "live2d/ut_debug.h"

namespace live2d {
namespace {

constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kRadiansPerDegree = 0.017453292f;
constexpr float kPi = 3.14159265358979f;
constexpr int kProbeTries = 10;

}  // namespace

IBaseContext* BDAffine::make_context(ModelContext& context) {
  return new (context.memory()) BDAffineContext(this, need_transform());
}

// Blends each number of the pivots' AffineEnt entries. A negative n leaves the last interpolated
// values as they were.
void BDAffine::setup_interpolate(ModelContext& context, IBaseContext& own) {
  auto& affine = static_cast<BDAffineContext&>(own);
  const int n = evaluate_pivots(context, own);
  if (n < 0) return;
  AffineEnt& to = affine.interpolated;
  to.origin_x = interpolate_by(context, n, [this](int c) { return affines[c]->origin_x; });
  to.origin_y = interpolate_by(context, n, [this](int c) { return affines[c]->origin_y; });
  to.scale_x = interpolate_by(context, n, [this](int c) { return affines[c]->scale_x; });
  to.scale_y = interpolate_by(context, n, [this](int c) { return affines[c]->scale_y; });
  to.rotation_deg = interpolate_by(context, n, [this](int c) { return affines[c]->rotation_deg; });
  // Reflections are flags and cannot be blended, so they come from the first entry of the pivot
  // table.
  const AffineEnt* first = affines[context.pivot_table()[0]];
  to.reflect_x = first->reflect_x;
  to.reflect_y = first->reflect_y;
}

// Reads the target's total scale, opacity and availability, so the target must have had its own
// setup_transform before this one. Without a target the interpolated values stand as they are and
// only the totals are filled in.
void BDAffine::setup_transform(ModelContext& context, IBaseContext& own) {
  auto& affine = static_cast<BDAffineContext&>(own);
  own.available = true;
  if (!need_transform()) {
    own.total_scale = affine.interpolated.scale_x;
    own.total_opacity = own.interpolated_opacity;
    return;
  }
  const int index = target_index(context, own);
  if (index < 0) {
    UtDebug::println("Target BaseData[%s] is not available", target_id->c_str());
    own.available = false;
    return;
  }
  IBaseData* target = context.getBaseData(index);
  if (!target) {
    own.available = false;
    return;
  }
  IBaseContext& target_context = *context.base_context(index);
  const float dir_x = 0;
  const float dir_y = target->type() == kTypeAffine ? -10.0f : -0.1f;
  const AffineEnt& from = affine.interpolated;
  float origin[2] = {from.origin_x, from.origin_y};
  float placed_origin[2];
  target->transform_points(context, target_context, origin, placed_origin, 1, 0, 2);
  // The direction as the target maps it: the first probe, shrinking tenfold each try, that moves.
  float placed_dir_x = 0, placed_dir_y = 0;
  bool found = false;
  float a = 1;
  for (int tries = 0; tries < kProbeTries && !found; ++tries, a *= 0.1f) {
    // The opposite side is tried too, and its displacement is negated below so that it still
    // stands for the probe direction: a minus probe that moves by (0, 5) is recorded as (0, -5).
    for (const float sign : {1.0f, -1.0f}) {
      float probe[2] = {origin[0] + sign * a * dir_x, origin[1] + sign * a * dir_y};
      float placed[2];
      target->transform_points(context, target_context, probe, placed, 1, 0, 2);
      if (placed[0] != placed_origin[0] || placed[1] != placed_origin[1]) {
        placed_dir_x = sign * (placed[0] - placed_origin[0]);
        placed_dir_y = sign * (placed[1] - placed_origin[1]);
        found = true;
        break;
      }
    }
  }
  float angle = 0;  // a target that moves no probe turns nothing
  if (found) {
    // Both angles lie in [-pi, pi], so one correction by 2 pi brings the difference back into that
    // range. A target turned by 30 degrees maps (0, -10) to (5, -8.66): in degrees -90 - (-60) =
    // -30, and subtracting that below adds 30 to rotation_deg.
    angle = std::atan2(dir_y, dir_x) - std::atan2(placed_dir_y, placed_dir_x);
    if (angle < -kPi) angle += 2 * kPi;
    if (angle > kPi) angle -= 2 * kPi;
  } else {
    UtDebug::println("failed to transform BDAffine");
  }
  AffineEnt& to = affine.transformed;
  to.origin_x = placed_origin[0];
  to.origin_y = placed_origin[1];
  to.scale_x = from.scale_x;
  to.scale_y = from.scale_y;
  to.rotation_deg = from.rotation_deg - kDegreesPerRadian * angle;
  to.reflect_x = from.reflect_x;
  to.reflect_y = from.reflect_y;
  // Scales and opacities multiply down the chain: a scale of 0.5 under a target's total of 2 gives
  // 1.
  own.total_scale = to.scale_x * target_context.total_scale;
  own.total_opacity = target_context.total_opacity * own.interpolated_opacity;
  own.available = target_context.available && !target_context.outside_param;
}

// Reflects, rotates and scales each point about zero, then shifts it by the origin. offset and
// stride count floats, and the floats between the pairs stay untouched. With a rotation of 90
// degrees, a scale of 2, no reflection and origin (10, 20), the point (1, 0) lands on (10, 22).
void BDAffine::transform_points(ModelContext&, IBaseContext& own, const float* source, float* destination, int count,
                                int offset, int stride) {
  auto& affine = static_cast<BDAffineContext&>(own);
  const AffineEnt& e = affine.has_transformed ? affine.transformed : affine.interpolated;
  const float theta = e.rotation_deg * kRadiansPerDegree;
  const float c = std::cos(theta), s = std::sin(theta);
  const float scale = own.total_scale;
  const float sx = e.reflect_x ? -1.0f : 1.0f, sy = e.reflect_y ? -1.0f : 1.0f;
  for (int k = 0; k < count; ++k) {
    const long at = offset + static_cast<long>(k) * stride;
    // Both are read before either is written, so source and destination may be the same array.
    const float x = source[at], y = source[at + 1];
    destination[at] = e.origin_x + scale * (c * sx * x - s * sy * y);
    destination[at + 1] = e.origin_y + scale * (s * sx * x + c * sy * y);
  }
}

}  // namespace live2d
