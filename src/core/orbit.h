// Points around a centre and toward the camera, in the world's left-handed coordinates.
#pragma once

#include "platform/d3dx9_math.h"

namespace sorvane {

// The point at `distance` along +z, turned by `pitch` about x and then by `yaw` about y (Direct3D's
// rotation sense); with pitch 0 it is (d·sin yaw, 0, d·cos yaw).
D3DXVECTOR3 orbit_point(float yaw, float pitch, float distance);

namespace graphic {

// Moves `point` along the line to `eye` so that its distance d from the eye becomes
// max(min(d, 5), d - amount), and scales `size` by the same ratio. Returns false, changing nothing,
// when amount is 0, d is 0 or the new distance is not positive. The camera's own eye is filled in by
// the drawing layer's form of this operation.
bool bring_toward_eye(const D3DXVECTOR3& eye, D3DXVECTOR3& point, float& size, float amount);

}  // namespace graphic

}  // namespace sorvane
