// What a battle 3D layer that draws the battle's scene offers besides the layer itself: joining the
// battle core it belongs to, and drawing one frame of the scene with the figures inside it. A layer
// without it (the null layer, the tests' layers) leaves the figures to the battle interface.
#pragma once

#include "core/scene/camera_3d.h"
#include "core/scene/render.h"

namespace sorvane::core {
class core_t;
}  // namespace sorvane::core

namespace sorvane::battle {

class scene_view_t {
 public:
  virtual ~scene_view_t() = default;
  // From now on the layer steps its field on the core's sub-steps and looks through the core's camera.
  virtual void join_core(core::core_t& core, core::camera_3d_t& camera) = 0;
  // Draws one frame: the field, with the figures' render passes and the effect layers inside it.
  virtual void draw_scene(render::container_t& figures) = 0;
};

}  // namespace sorvane::battle
