// The render passes of the battle's 3D layer over its figures, until the layer draws them itself:
// every frame the render nodes are prepared (the figures place their ground shadows into the shared
// shadow batch), the shadow batch is drawn, and then the nodes are drawn in passes 1 to 7 (7 is the
// pass of the target arrow).
#pragma once

#include <cstdint>

#include "core/scene/render.h"

namespace sorvane::puppet {

inline constexpr int kFirstPass = 1;
inline constexpr int kLastPass = 7;

// One frame of the layer's nodes; `flags` goes to every pass.
void draw_layer_passes(render::container_t& nodes, std::uint8_t flags = 0);

}  // namespace sorvane::puppet
