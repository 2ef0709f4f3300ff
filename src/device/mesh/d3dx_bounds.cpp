/*
 * Finds a sphere around a set of points in two passes, since the distances can be measured only
 * from the finished mean.
 */
#include "device/mesh/d3dx_bounds.h"

#include <algorithm>
#include <cmath>

namespace {

const D3DXVECTOR3& point_at(const D3DXVECTOR3* first, DWORD stride, DWORD i) {
  // The stride counts bytes, so the step is taken on a byte pointer.
  return *reinterpret_cast<const D3DXVECTOR3*>(reinterpret_cast<const unsigned char*>(first) +
                                               static_cast<std::size_t>(i) * stride);
}

}  // namespace

HRESULT D3DXComputeBoundingSphere(const D3DXVECTOR3* first_position, DWORD count, DWORD stride, D3DXVECTOR3* center,
                                  float* radius) {
  if (!first_position || !center || !radius) return D3DERR_INVALIDCALL;
  D3DXVECTOR3 sum(0, 0, 0);
  for (DWORD i = 0; i < count; ++i) sum += point_at(first_position, stride, i);
  const D3DXVECTOR3 mean = count ? sum / static_cast<float>(count) : sum;
  float farthest = 0.0f;
  for (DWORD i = 0; i < count; ++i) {
    const D3DXVECTOR3 d = point_at(first_position, stride, i) - mean;
    // Points at x 0, 0 and 3 have mean 1 and radius 2.
    farthest = std::max(farthest, D3DXVec3Length(&d));
  }
  *center = mean;
  *radius = farthest;
  return D3D_OK;
}
