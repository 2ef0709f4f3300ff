// The per-model state of the model data's objects: PartsDataContext (a part's opacity),
// IBaseContext (one per deformer) and IDrawContext (one per draw data). The deformer and mesh kinds
// add their own members on top.
#pragma once

#include "live2d/memory/ld_object.h"

namespace live2d {

class IBaseData;
class IDrawData;
class PartsData;

class PartsDataContext : public LDObject {
 public:
  explicit PartsDataContext(PartsData* part);

  float opacity;  // 1 when the part is marked visible, else 0
  PartsData* part;
};

class IBaseContext : public LDObject {
 public:
  explicit IBaseContext(IBaseData* data) : data(data) {}

  IBaseData* data;
  int parts_index = 0;
  bool outside_param = false;
  bool available = true;
  float total_scale = 1;
  float interpolated_opacity = 1;
  float total_opacity = 1;
  int target_index = -2;  // −2 = not looked up
};

class IDrawContext : public LDObject {
 public:
  explicit IDrawContext(IDrawData* data) : data(data) {}

  int interpolated_draw_order = 0;
  float interpolated_opacity = 0;
  bool outside_param = false;
  float parts_opacity = 0;  // copied at draw time
  bool available = true;
  float base_opacity = 1;  // the total opacity of the deformer that carries it
  int reserved = 0;        // handed to the renderer
  IDrawData* data;
  int parts_index = 0;
  // A mesh's vertex records to draw (x, y, z, u, 1 − v) and their count; none for other kinds.
  virtual const float* vertex_records(int* count) const {
    *count = 0;
    return nullptr;
  }
};

}  // namespace live2d
