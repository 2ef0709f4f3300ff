// Making the battle's 3D layer: the factory the battle's scene parts call, which also has the floor's
// scenery request (the battle's floor set-up hook) load into the layer that runs it.
#pragma once

#include <memory>

#include "battle/services/scene_parts.h"

namespace sorvane::battle {

std::unique_ptr<layer_3d_t> make_battle_layer_3d();

}  // namespace sorvane::battle
