// The battle field's figures on the screen: the first draw node of the battle's core, beneath
// everything else it draws: the floor's aids (depth-tested against the scene), the overlays and
// the head-up display. A 3D layer that draws the battle's scene draws the figures inside its field;
// under any other layer the node runs the layer's passes over the actors' render list itself (the
// render nodes prepared, the ground shadows' batch, passes 1 to 7) under the view set before.
#pragma once

#include <limits>
#include <memory>

#include "core/scene/draw.h"
#include "core/scene/has_3d.h"
#include "core/scene/render.h"

namespace sorvane::Interface {

class figure_layer_t final : public draw::node_t {
 public:
  // The lowest draw order there is: the floor's aids (from 0x80000002), the miasma and alert
  // pictures (2 and 3) and the head-up display (from 0x7fff8000) all come after the scene.
  static constexpr draw::priority_id draw_order = std::numeric_limits<draw::priority_id>::min();

  figure_layer_t(core::has_3d_t& layer, render::container_t& figures)
      : draw::node_t(draw_order), layer_(&layer), figures_(&figures) {}
  void draw(draw::context_t& context) override;

 private:
  core::has_3d_t* layer_;
  render::container_t* figures_;
};

}  // namespace sorvane::Interface
