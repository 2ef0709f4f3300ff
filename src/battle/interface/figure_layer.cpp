#include "battle/interface/figure_layer.h"

#include "battle/puppet/layer_passes.h"
#include "battle/services/scene_view.h"
#include "battle/system/system.h"

namespace sorvane::Interface {
namespace {

// The scene-drawing layer behind the core's 3D part: the layer itself, or the one a battle holds.
battle::scene_view_t* scene_view(core::has_3d_t* layer) {
  if (auto* own = dynamic_cast<battle::scene_view_t*>(layer)) return own;
  if (auto* battle = dynamic_cast<battle::battle_layer_3d_t*>(layer))
    return dynamic_cast<battle::scene_view_t*>(&battle->layer());
  return nullptr;
}

}  // namespace

void figure_layer_t::draw(draw::context_t&) {
  if (battle::scene_view_t* view = scene_view(layer_)) {
    view->draw_scene(*figures_);
    return;
  }
  puppet::draw_layer_passes(*figures_);
}

}  // namespace sorvane::Interface
