// Where a point of the 3D field shows on the 1280x720 layout: the pop-ups that stand over a cell
// project their world point with the layer's camera every frame and place their pictures there.
#pragma once

#include "platform/d3dx9_math.h"

namespace sorvane::core {
class has_3d_t;
}

namespace sorvane::Interface {

// The world point projected with the camera's viewport and view-projection, taken from device
// pixels of the game rectangle to layout units (single precision). NaN stays NaN.
D3DXVECTOR2 layout_point(const core::has_3d_t& layer, const D3DXVECTOR3& world);

}  // namespace sorvane::Interface
