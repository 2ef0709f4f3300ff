/*
 * Places a point by two angles and a distance, or slides one along its line to the eye. The two
 * functions are independent and keep no state.
 */
#include "core/orbit.h"

#include <algorithm>
#include <cmath>

namespace sorvane {

D3DXVECTOR3 orbit_point(float yaw, float pitch, float distance) {
  // (0, 0, d) · RotationX(pitch) · RotationY(yaw)
  const float along = distance * std::cos(pitch);
  return D3DXVECTOR3(along * std::sin(yaw), -distance * std::sin(pitch), along * std::cos(yaw));
}

namespace graphic {

bool bring_toward_eye(const D3DXVECTOR3& eye, D3DXVECTOR3& point, float& size, float amount) {
  if (amount == 0.0f) return false;
  const float dx = point.x - eye.x, dy = point.y - eye.y, dz = point.z - eye.z;
  const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
  if (d == 0.0f) return false;
  // For d = 12 and amount 10 this gives max(5, 2) = 5; with a positive amount, a point already
  // within 5 keeps its distance.
  const float wanted = std::max(std::min(d, 5.0f), d - amount);
  if (!(wanted > 0.0f)) return false;
  const float ratio = wanted / d;
  point = D3DXVECTOR3(eye.x + dx * ratio, eye.y + dy * ratio, eye.z + dz * ratio);
  size *= ratio;
  return true;
}

}  // namespace graphic

}  // namespace sorvane
