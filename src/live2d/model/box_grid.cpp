// BDBoxGrid each frame: the grid interpolated from the pivot meshes, placed by its target, and the
// warp of points through it: the triangle rule inside the grid, a ring of cells out to −2 and 3
// whose outer corners come from the grid's average affine frame, and that frame farther out.
#include <cmath>
#include <cstddef>

#include "live2d/context/deformer_contexts.h"
#include "live2d/context/model_context.h"
#include "live2d/context/pivot_interpolation.h"
#include "live2d/id/id.h"
#include "live2d/model/base_data.h"
#include "live2d/model/pivot_manager.h"
#include "live2d/ut_debug.h"

namespace live2d {
namespace {

struct point_t {
  float x, y;
};

point_t operator+(point_t a, point_t b) { return {a.x + b.x, a.y + b.y}; }
point_t operator-(point_t a, point_t b) { return {a.x - b.x, a.y - b.y}; }
point_t operator*(point_t a, float s) { return {a.x * s, a.y * s}; }

// The cell of one axis that a coordinate falls in: its two lattice lines (their coordinates and,
// for a line of the grid, its index; −1 for the ring's lines at −2 and 3) and the local coordinate.
struct span_t {
  float low, high;
  int low_index, high_index;
  float local;
};

span_t ring_span(float v, int divisions) {
  if (v <= 0) return {-2, 0, -1, 0, (v + 2) / 2};
  if (v >= 1) return {1, 3, divisions, -1, (v - 1) / 2};
  int cell = static_cast<int>(std::floor(v * static_cast<float>(divisions)));
  if (cell > divisions - 1) cell = divisions - 1;
  const float d = static_cast<float>(divisions);
  return {static_cast<float>(cell) / d, static_cast<float>(cell + 1) / d, cell, cell + 1,
          v * d - static_cast<float>(cell)};
}

// The triangle rule over a cell: the lower-left triangle from P00, the upper-right from P11.
point_t triangle_rule(point_t p00, point_t p10, point_t p01, point_t p11, float s, float t, bool lower) {
  if (lower) return p00 + (p10 - p00) * s + (p01 - p00) * t;
  return p11 + (p01 - p11) * (1 - s) + (p10 - p11) * (1 - t);
}

// The grid's points and its average affine frame, made at the first point outside.
class warp_t {
 public:
  warp_t(const float* grid, int cols, int rows) : grid_(grid), cols_(cols), rows_(rows) {}

  point_t at(int i, int j) const {
    const float* p = grid_ + 2 * (static_cast<std::ptrdiff_t>(j) * (cols_ + 1) + i);
    return {p[0], p[1]};
  }

  point_t affine(float x, float y) {
    if (!framed_) {
      const point_t c00 = at(0, 0), c10 = at(cols_, 0), c01 = at(0, rows_), c11 = at(cols_, rows_);
      u_ = ((c10 - c01) + (c11 - c00)) * 0.5f;
      v_ = ((c11 - c00) - (c10 - c01)) * 0.5f;
      o_ = (c00 + c10 + c01 + c11) * 0.25f - (u_ + v_) * 0.5f;
      framed_ = true;
    }
    return o_ + u_ * x + v_ * y;
  }

  point_t map(float x, float y) {
    const float fx = static_cast<float>(cols_) * x, fy = static_cast<float>(rows_) * y;
    if (fx >= 0 && fx < static_cast<float>(cols_) && fy >= 0 && fy < static_cast<float>(rows_)) {
      const int i = static_cast<int>(fx), j = static_cast<int>(fy);
      const float s = fx - static_cast<float>(i), t = fy - static_cast<float>(j);
      return triangle_rule(at(i, j), at(i + 1, j), at(i, j + 1), at(i + 1, j + 1), s, t, s + t < 1);
    }
    if (x > -2 && x < 3 && y > -2 && y < 3) {
      const span_t sx = ring_span(x, cols_), sy = ring_span(y, rows_);
      const auto corner = [&](bool high_x, bool high_y) {
        const int i = high_x ? sx.high_index : sx.low_index, j = high_y ? sy.high_index : sy.low_index;
        if (i >= 0 && j >= 0) return at(i, j);
        return affine(high_x ? sx.high : sx.low, high_y ? sy.high : sy.low);
      };
      return triangle_rule(corner(false, false), corner(true, false), corner(false, true), corner(true, true), sx.local,
                           sy.local, sx.local + sy.local <= 1);
    }
    return affine(x, y);
  }

 private:
  const float* grid_;
  int cols_, rows_;
  bool framed_ = false;
  point_t o_{}, u_{}, v_{};
};

}  // namespace

IBaseContext* BDBoxGrid::make_context(ModelContext& context) {
  return new (context.memory()) BDBoxGridContext(this, context.memory(), need_transform());
}

void BDBoxGrid::setup_interpolate(ModelContext& context, IBaseContext& own) {
  auto& grid = static_cast<BDBoxGridContext&>(own);
  const int interpolating = evaluate_pivots(context, own);
  if (interpolating < 0) return;
  interpolate_points_by(
      context, interpolating, (col + 1) * (row + 1), [this](int c) { return pivot_points[c]->items.data(); },
      grid.interpolated_points.data(), 0, 2);
}

void BDBoxGrid::setup_transform(ModelContext& context, IBaseContext& own) {
  auto& grid = static_cast<BDBoxGridContext&>(own);
  own.available = true;
  if (!need_transform()) {
    own.total_opacity = own.interpolated_opacity;
    return;
  }
  const int index = target_index(context, own);
  if (index < 0) {
    UtDebug::println("Target baseData[%s] is not available.", target_id->c_str());
    own.available = false;
    return;
  }
  IBaseData* target = context.getBaseData(index);
  IBaseContext* target_context = context.base_context(index);
  if (!target || !target_context->available || target_context->outside_param) {
    own.available = false;
    return;
  }
  own.total_scale = target_context->total_scale;
  own.total_opacity = target_context->total_opacity * own.interpolated_opacity;
  target->transform_points(context, *target_context, grid.interpolated_points.data(), grid.transformed_points.data(),
                           (col + 1) * (row + 1), 0, 2);
}

void BDBoxGrid::transform_points(ModelContext&, IBaseContext& own, const float* source, float* destination, int count,
                                 int offset, int stride) {
  auto& grid = static_cast<BDBoxGridContext&>(own);
  const LDVector<float>& points = grid.transformed_points.empty() ? grid.interpolated_points : grid.transformed_points;
  warp_t warp(points.data(), col, row);
  for (int k = 0; k < count; ++k) {
    const long at = offset + static_cast<long>(k) * stride;
    const point_t mapped = warp.map(source[at], source[at + 1]);
    destination[at] = mapped.x;
    destination[at + 1] = mapped.y;
  }
}

}  // namespace live2d
