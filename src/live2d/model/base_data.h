// The deformers of the model data: IBaseData, their common base, the box-grid warp BDBoxGrid and
// the rotation deformer BDAffine with its AffineEnt per pivot combination. Each frame a deformer
// interpolates its shape from the parameters, is placed by its own target, and then maps the points
// of what hangs on it into its target's space (box_grid.cpp, affine.cpp).
#pragma once

#include "live2d/io/serializable.h"

namespace live2d {

class BaseDataID;
class IBaseContext;
class ModelContext;
class PivotManager;

class IBaseData : public ISerializableV2 {
 public:
  static constexpr int kTypeAffine = 1;
  static constexpr int kTypeBoxGrid = 2;

  void read(BReader& reader, MemoryParam* memory) override;
  // A new context of the matching kind, from the model context's memory.
  virtual IBaseContext* make_context(ModelContext& context);
  virtual void setup_interpolate(ModelContext& context, IBaseContext& own);
  virtual void setup_transform(ModelContext& context, IBaseContext& own);
  // Maps `count` points of this deformer's input space into its target's space: read from `source`
  // and written to `destination` (which may be the same array) at offset, offset + stride, ...
  virtual void transform_points(ModelContext& context, IBaseContext& own, const float* source, float* destination,
                                int count, int offset, int stride) = 0;
  virtual int type() const = 0;

  // True when the deformer hangs on another one (its target is set and is not "DST_BASE").
  bool need_transform() const;

  BaseDataID* base_id = nullptr;
  BaseDataID* target_id = nullptr;
  PivotManager* pivot_manager = nullptr;
  float_array_t* opacities = nullptr;  // one per combination, or none (opacity 1)

 protected:
  // The opacities (from format version 10), checked against the pivot combinations.
  void read_opacities(BReader& reader, MemoryParam* memory);
  // Evaluates the pivots when a parameter changed or the context needs setup: the number of
  // interpolating parameters, the outside flag and the opacity set in `own`; −1 when nothing changed.
  int evaluate_pivots(ModelContext& context, IBaseContext& own);
  // The index of the target deformer (looked up once, kept in `own`); −1 when it is missing.
  int target_index(ModelContext& context, IBaseContext& own) const;
};

class BDBoxGrid : public IBaseData {
 public:
  void read(BReader& reader, MemoryParam* memory) override;
  IBaseContext* make_context(ModelContext& context) override;
  void setup_interpolate(ModelContext& context, IBaseContext& own) override;
  void setup_transform(ModelContext& context, IBaseContext& own) override;
  void transform_points(ModelContext& context, IBaseContext& own, const float* source, float* destination, int count,
                        int offset, int stride) override;
  int type() const override { return kTypeBoxGrid; }

  int row = 0;  // divisions along y
  int col = 0;  // divisions along x
  // One float array of (col + 1) × (row + 1) points (x, y) per combination, row by row.
  LDVector<float_array_t*> pivot_points{nullptr};
};

class AffineEnt : public ISerializableV2 {
 public:
  void read(BReader& reader, MemoryParam* memory) override;

  float origin_x = 0, origin_y = 0;
  float scale_x = 1, scale_y = 1;
  float rotation_deg = 0;
  bool reflect_x = false, reflect_y = false;
};

class BDAffine : public IBaseData {
 public:
  void read(BReader& reader, MemoryParam* memory) override;
  IBaseContext* make_context(ModelContext& context) override;
  void setup_interpolate(ModelContext& context, IBaseContext& own) override;
  void setup_transform(ModelContext& context, IBaseContext& own) override;
  void transform_points(ModelContext& context, IBaseContext& own, const float* source, float* destination, int count,
                        int offset, int stride) override;
  int type() const override { return kTypeAffine; }

  LDVector<AffineEnt*> affines{nullptr};  // one per combination
};

}  // namespace live2d
