// The battle field's figures on the screen: a draw node of the battle's core, beneath every part of
// the head-up display. A 3D layer that draws the battle's scene draws the figures inside its field;
// under any other layer the node runs the layer's passes over the actors' render list itself (the
// render nodes prepared, the ground shadows' batch, passes 1 to 7) under the view set before.
#pragma once

#include <memory>

#include "core/scene/draw.h"
#include "core/scene/has_3d.h"
#include "core/scene/render.h"

namespace sorvane::Interface {

class figure_layer_t final : public draw::node_t {
 public:
  // Beneath the head-up display, whose drawers start at 0x7fff8000.
  static constexpr draw::priority_id draw_order = 0x7fff0000;

  figure_layer_t(core::has_3d_t& layer, render::container_t& figures)
      : draw::node_t(draw_order), layer_(&layer), figures_(&figures) {}
  void draw(draw::context_t& context) override;

 private:
  core::has_3d_t* layer_;
  render::container_t* figures_;
};

}  // namespace sorvane::Interface
