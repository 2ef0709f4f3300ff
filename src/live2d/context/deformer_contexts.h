// The per-model state of the two deformer kinds: BDBoxGridContext holds the grid interpolated from
// the parameters and, for a grid hanging on another deformer, that grid placed in the target's
// space; BDAffineContext does the same with the rotation deformer's AffineEnt.
#pragma once

#include "live2d/context/contexts.h"
#include "live2d/model/base_data.h"
#include "live2d/type/ld_vector.h"

namespace live2d {

class BDBoxGridContext : public IBaseContext {
 public:
  BDBoxGridContext(BDBoxGrid* data, MemoryParam* memory, bool transformed)
      : IBaseContext(data), interpolated_points(memory), transformed_points(memory) {
    const int floats = (data->col + 1) * (data->row + 1) * 2;
    interpolated_points.resize(floats, 0);
    if (transformed) transformed_points.resize(floats, 0);
  }

  LDVector<float> interpolated_points;  // (col + 1) × (row + 1) points (x, y), row by row
  LDVector<float> transformed_points;   // empty unless the grid hangs on another deformer
};

class BDAffineContext : public IBaseContext {
 public:
  BDAffineContext(BDAffine* data, bool transformed) : IBaseContext(data), has_transformed(transformed) {}

  AffineEnt interpolated;
  AffineEnt transformed;  // used only when the deformer hangs on another one
  bool has_transformed;
};

}  // namespace live2d
