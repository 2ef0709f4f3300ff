// Bounds of a set of points given with a byte stride (the positions at the start of each vertex).
#pragma once

#include "platform/d3d9/d3d9_constants.h"
#include "platform/d3dx9_math.h"

// The sphere about the mean of the points that reaches the farthest one. D3DERR_INVALIDCALL
// without points, centre or radius.
HRESULT D3DXComputeBoundingSphere(const D3DXVECTOR3* first_position, DWORD count, DWORD stride, D3DXVECTOR3* center,
                                  float* radius);
