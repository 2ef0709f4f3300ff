#include "battle/puppet/layer_passes.h"

#include "battle/puppet/ground_shadow.h"

namespace sorvane::puppet {

void draw_layer_passes(render::container_t& nodes, std::uint8_t flags) {
  nodes.prepare_all();
  // Drawn (or not) once a frame, the batch moves to a new stamp so that next frame's shadows add
  // their squares again.
  if (const auto& batch = ground_shadow_t::batch()) batch->draw();
  for (int pass = kFirstPass; pass <= kLastPass; ++pass) nodes.draw_all(render::pass_context_t{pass, flags});
}

}  // namespace sorvane::puppet
