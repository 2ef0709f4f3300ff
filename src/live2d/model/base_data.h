// The deformers of the model data: IBaseData, their common base, the box-grid warp BDBoxGrid and
// the rotation deformer BDAffine with its AffineEnt per pivot combination. What they do each frame
// (interpolating and placing their shape) hangs on the operations below.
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
};

class BDBoxGrid : public IBaseData {
 public:
  void read(BReader& reader, MemoryParam* memory) override;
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
  int type() const override { return kTypeAffine; }

  LDVector<AffineEnt*> affines{nullptr};  // one per combination
};

}  // namespace live2d
