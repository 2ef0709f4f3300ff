#include "battle/interface/figure_layer.h"

#include "battle/puppet/layer_passes.h"

namespace sorvane::Interface {

void figure_layer_t::draw(draw::context_t&) { puppet::draw_layer_passes(*figures_); }

}  // namespace sorvane::Interface
