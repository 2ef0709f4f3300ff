// Bounds of a set of points given with a byte stride (the positions at the start of each vertex).
#pragma once

#include "platform/d3d9/d3d9_constants.h"
#include "platform/d3dx9_math.h"

// The sphere about the mean of the points that reaches the farthest one (no points: the origin,
// radius 0). D3DERR_INVALIDCALL without the points, centre or radius pointer.
HRESULT D3DXComputeBoundingSphere(const D3DXVECTOR3* first_position, DWORD count, DWORD stride, D3DXVECTOR3* center,
                                  float* radius);
