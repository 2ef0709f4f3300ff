// What the camera commands of the battle interface write into the battle's 3D layer: the focus
// point, the follow vector and the first two perspective values with their lags. A NaN stands for
// a value that is not given: a NaN lag takes the layer's default lags; a follow-vector or
// perspective value that was given before goes back to its default on the first NaN after it, and
// later NaNs leave it alone.
#pragma once

#include "platform/d3dx9_math.h"

namespace sorvane::Interface {

class implement_t;

// Sets the focus (camera components 0 to 2); nothing when a component is NaN.
void set_camera_focus(implement_t& impl, float lag, const D3DXVECTOR3& point);
// Sets camera components 3 to 5.
void set_camera_vector(implement_t& impl, float lag, const D3DXVECTOR3& vector);
// Sets the first two perspective values.
void set_perspective(implement_t& impl, float first, float second, float lag);

}  // namespace sorvane::Interface
