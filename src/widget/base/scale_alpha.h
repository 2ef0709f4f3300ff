// Alpha arithmetic of the widgets.
#pragma once

#include "platform/win_types.h"

namespace sorvane {

// The colour with its alpha byte times the factor (truncated, limited to 0..255) and its RGB kept;
// a factor of exactly 1.0 returns the colour unchanged.
D3DCOLOR scale_alpha(D3DCOLOR color, double factor);

inline unsigned alpha_byte(D3DCOLOR color) { return color >> 24; }

}  // namespace sorvane
