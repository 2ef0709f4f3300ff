/*
 * Makes the concrete 3D layer and hands its ownership to the caller.
 */
#include "battle/view/battle_layer_maker.h"

#include "battle/view/layer_implement.h"

namespace sorvane::battle {

std::unique_ptr<layer_3d_t> make_battle_layer_3d() { return std::make_unique<view::implement_t>(); }

}  // namespace sorvane::battle
