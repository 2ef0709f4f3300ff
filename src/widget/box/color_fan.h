// Draws the untextured boxes: corner points through the context's transform, rounded to whole
// pixels when the context asks for it, moved to pixel centres and drawn as one triangle fan with
// the vertex format XYZRHW | DIFFUSE and no texture, the device state put back afterwards.
#pragma once

#include "core/scene/draw.h"
#include "platform/d3dx9_math.h"
#include "platform/win_types.h"

namespace sorvane::widget {

// count corners (at most 8), each with its colour.
void draw_color_fan(const draw::context_t& context, const D3DXVECTOR3* corners, const D3DCOLOR* colors, int count);

}  // namespace sorvane::widget
