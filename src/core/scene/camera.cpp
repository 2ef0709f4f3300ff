/*
 * Does the arithmetic of a 3D field's camera without keeping state between calls. Easing works on
 * plain float arrays, so camera and perspective records share it. The view is built from an eye
 * and a look-at point, the projection from the perspective record, and projecting and picking both
 * take the product of the two, running it forwards or backwards.
 */
#include "core/scene/camera.h"

#include <cmath>
#include <limits>

namespace sorvane::graphic {

std::shared_ptr<raw_camera_t> make_raw_camera(const raw_camera_t& camera) {
  return std::make_shared<raw_camera_t>(camera);
}

std::shared_ptr<_FLDPERS> make_field_persp(const _FLDPERS& perspective) {
  return std::make_shared<_FLDPERS>(perspective);
}

bool step_toward(float* current, const float* target, const float* lags, int count, double dt, double step) {
  // Handled first because the easing below divides by step.
  if (step == 0.0) {
    for (int i = 0; i < count; ++i) current[i] = target[i];
    return false;
  }
  bool moving = false;
  for (int i = 0; i < count; ++i) {
    const float lag = lags[i];
    if (!(lag > 1.0f)) {
      current[i] = target[i];
      continue;
    }
    if (dt > 0.0) {
      const double steps = dt / step;
      // The lag is scaled by the time passed: with lag 9 and a gap of 10, one step of time moves
      // 10 / (9 + 1) = 1, and two steps move 10 / (4.5 + 1), about 1.82.
      current[i] += static_cast<float>((target[i] - current[i]) / (lag / steps + 1.0));
    }
    if (std::fabs(target[i] - current[i]) > 0.01f) moving = true;
  }
  return moving;
}

D3DXVECTOR3 camera_eye(const raw_camera_t& camera) {
  const float d = camera.distance();
  const float cp = std::cos(camera.pitch());
  // With yaw and pitch 0 and distance 80 the eye sits 80 below the focus in z, looking along +z.
  return {camera.values[0] - d * cp * std::sin(camera.yaw()), camera.values[1] + d * std::sin(camera.pitch()),
          camera.values[2] - d * cp * std::cos(camera.yaw())};
}

D3DXMATRIX camera_view(const D3DXVECTOR3& eye, const D3DXVECTOR3& look_at) {
  const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
  D3DXMATRIX view;
  D3DXMatrixLookAtLH(&view, &eye, &look_at, &up);
  return view;
}

D3DXMATRIX camera_projection(const _FLDPERS& perspective) {
  D3DXMATRIX projection;
  D3DXMatrixPerspectiveFovLH(&projection, perspective.fov(), perspective.aspect(), perspective.near_plane(),
                             perspective.far_plane());
  return projection;
}

D3DXVECTOR3 project_to_screen(const D3DXVECTOR3& world, const D3DVIEWPORT9& viewport,
                              const D3DXMATRIX& view_projection) {
  D3DXVECTOR3 out;
  // The combined matrix goes in as the projection; view and world are null because it already
  // holds the view and the point is in world space.
  D3DXVec3Project(&out, &world, &viewport, &view_projection, nullptr, nullptr);
  return out;
}

D3DXVECTOR3 pick_ground_point(const POINT& screen, const D3DVIEWPORT9& viewport, const D3DXMATRIX& view_projection) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const D3DXVECTOR3 miss(nan, nan, nan);
  const float x = static_cast<float>(screen.x);
  const float y = static_cast<float>(screen.y);
  const D3DXVECTOR3 near_screen(x, y, viewport.MinZ);
  const D3DXVECTOR3 far_screen(x, y, viewport.MaxZ);
  D3DXVECTOR3 near_world, far_world;
  if (!D3DXVec3Unproject(&near_world, &near_screen, &viewport, &view_projection, nullptr, nullptr) ||
      !D3DXVec3Unproject(&far_world, &far_screen, &viewport, &view_projection, nullptr, nullptr))
    return miss;
  const float dy = far_world.y - near_world.y;
  // A ray level with the ground has no single crossing, and the division below needs a dy that is
  // finite and not near zero.
  if (!std::isfinite(dy) || std::fabs(dy) < 1e-12f) return miss;
  // Near y = 10 and far y = -30 give t = 10 / 40 = 0.25, a quarter of the way along. A t above 1
  // is accepted, so the hit may lie beyond the far plane.
  const float t = -near_world.y / dy;
  if (!(t >= 0.0f)) return miss;
  return {near_world.x + (far_world.x - near_world.x) * t, 0.0f, near_world.z + (far_world.z - near_world.z) * t};
}

}  // namespace sorvane::graphic
