// Making the battle's 3D layer: the factory the battle's scene parts call, which also has the floor's
// scenery request (the battle's floor set-up hook) load into the layer that runs it; and, until the
// battle's own scene parts are joined with it, a scene-parts maker that gives the layer and leaves the
// script scope and the input refresh to the null parts.
#pragma once

#include <memory>

#include "battle/services/null_services.h"
#include "battle/services/scene_parts.h"

namespace sorvane::battle {

std::unique_ptr<layer_3d_t> make_battle_layer_3d();

class layer_scene_parts_t final : public scene_parts_maker_t {
 public:
  std::unique_ptr<layer_3d_t> make_layer_3d() override { return make_battle_layer_3d(); }
  std::unique_ptr<core::has_adv_t> open_scope() override { return rest_.open_scope(); }
  void refresh_input_devices() override { rest_.refresh_input_devices(); }

 private:
  null_scene_parts_maker_t rest_;
};

}  // namespace sorvane::battle
