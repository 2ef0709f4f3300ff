// The draw data of the model data: IDrawData, with its draw order and opacity per pivot
// combination and its clip list, and the textured mesh DDTexture.
#pragma once

#include <cstdint>

#include "live2d/io/serializable.h"

namespace live2d {

class BaseDataID;
class DrawDataID;
class DrawParam;
class IDrawContext;
class ModelContext;
class PivotManager;

class IDrawData : public ISerializableV2 {
 public:
  static constexpr int kTypeDDTexture = 2;
  // Draw orders outside this range are refused: the draw-order lists are sized by the range read.
  static constexpr int kMinDrawOrder = -10000;
  static constexpr int kMaxDrawOrder = 10000;

  void read(BReader& reader, MemoryParam* memory) override;
  virtual IDrawContext* make_context(ModelContext& context);
  // Interpolates the draw order and, unless outside its parameters, the opacity.
  virtual void setup_interpolate(ModelContext& context, IDrawContext& own);
  virtual void setup_transform(ModelContext&, IDrawContext&) {}
  // Before the draw of a clipped mesh: the mask cleared, its clip sources drawn into it, and the
  // mode set so that the draw that follows is masked (or plain when a clip source is missing).
  virtual void clip_pass(DrawParam& param, ModelContext& context, IDrawContext& own);
  virtual void draw(DrawParam&, ModelContext&, IDrawContext&) {}
  // Lets go of what the device made for the data (a device reset).
  virtual void release_device_resources(IDrawContext&) {}
  virtual int type() const { return 0; }
  // True when the data hangs on a deformer (its target is set and is not "DST_BASE").
  bool need_transform() const;

  // The runtime-wide draw-order range: both ends start at 500 when the program starts and every draw
  // data read widens it; it is never narrowed, not even by a restart of the runtime.
  static int total_min_order();
  static int total_max_order();

 protected:
  // The draw order and, unless outside, the opacity, when a parameter changed or the context needs
  // setup: the number of interpolating parameters, −1 when nothing changed.
  int interpolate_order(ModelContext& context, IDrawContext& own);

 public:
  DrawDataID* draw_id = nullptr;
  BaseDataID* target_id = nullptr;
  PivotManager* pivot_manager = nullptr;
  int average_draw_order = 0;
  int_array_t* draw_orders = nullptr;         // one per combination
  float_array_t* opacities = nullptr;         // one per combination
  LDVector<DrawDataID*>* clip_ids = nullptr;  // none without clipping
};

class DDTexture : public IDrawData {
 public:
  void read(BReader& reader, MemoryParam* memory) override;
  IDrawContext* make_context(ModelContext& context) override;
  void setup_interpolate(ModelContext& context, IDrawContext& own) override;
  void setup_transform(ModelContext& context, IDrawContext& own) override;
  void draw(DrawParam& param, ModelContext& context, IDrawContext& own) override;
  void release_device_resources(IDrawContext& own) override;
  int type() const override { return kTypeDDTexture; }

  int texture_no = 0;
  int point_count = 0;
  int polygon_count = 0;
  index_array_t* indices = nullptr;                // 3 per triangle
  LDVector<float_array_t*> pivot_points{nullptr};  // point count × (x, y) per combination
  float_array_t* uvs = nullptr;                    // point count × (u, v)
  int option_flags = 0;
  int option_value = 0;
  int color_composition = 0;  // 0 normal, 1 additive, 2 multiplicative
  bool culling = true;
};

}  // namespace live2d
