// Making the battle's 3D layer: the factory the battle's scene parts call (a floor's scenery
// request loads into the layer that runs it: floor_model_request.h).
#pragma once

#include <memory>

#include "battle/services/scene_parts.h"

namespace sorvane::battle {

std::unique_ptr<layer_3d_t> make_battle_layer_3d();

}  // namespace sorvane::battle
