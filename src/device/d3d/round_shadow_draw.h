// Draws the round-shadow batch of a 3D field (core::ROUND_SHADOW::shadow_t) through the device: one
// indexed triangle list of vertex format 0x142, textured with the batch's picture, blended over
// the field without writing depth, with the world transform and every state it changes put back.
#pragma once

#include "core/round_shadow.h"

namespace sorvane::graphic {

void draw_round_shadow(const core::ROUND_SHADOW::shadow_t& batch);

// Installs draw_round_shadow as the batch's drawer.
void install_round_shadow_drawer();
// Takes the drawer away and releases the shadow pictures it loaded (before the device is released).
void uninstall_round_shadow_drawer();

}  // namespace sorvane::graphic
