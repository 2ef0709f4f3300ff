// The battle field's figures on the screen: a draw node of the battle's core, beneath every part of
// the head-up display, that runs the 3D layer's passes over the actors' render list (the render nodes
// prepared, the ground shadows' batch, passes 1 to 7) under the view the layer has set.
#pragma once

#include <memory>

#include "core/scene/draw.h"
#include "core/scene/render.h"

namespace sorvane::Interface {

class figure_layer_t final : public draw::node_t {
 public:
  // Beneath the head-up display, whose drawers start at 0x7fff8000.
  static constexpr draw::priority_id draw_order = 0x7fff0000;

  explicit figure_layer_t(render::container_t& figures) : draw::node_t(draw_order), figures_(&figures) {}
  void draw(draw::context_t& context) override;

 private:
  render::container_t* figures_;
};

}  // namespace sorvane::Interface
