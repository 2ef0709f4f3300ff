// Whether a draw sampling only wholly transparent texels of stage 0 would change nothing: the caller
// (a plane, which knows its texture coordinates) can then leave the draw out. The answer is yes only
// when the state in force makes a texel of alpha 0 a no-op — the alpha test discards it, or blending
// keeps the target's colour and neither depth nor stencil is written — and when every texel the
// sampler may read for the rectangle of texture coordinates (neighbours for filtering, the other
// edge for wrapping) is transparent in level 0 of the bound texture.
#pragma once

#include "platform/d3d9/device_state.h"

namespace d3d9 {

// The rectangle of stage-0 texture coordinates [u0, u1] × [v0, v1] a draw samples.
bool TexturedDrawChangesNothing(const DeviceState& state, float u0, float v0, float u1, float v1);

}  // namespace d3d9
