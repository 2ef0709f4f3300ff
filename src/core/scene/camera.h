// The camera maths of a 3D field: the camera record (look-at point, yaw, pitch, distance) and the
// perspective record (field of view, aspect, near, far), the eased step of current values toward
// their targets, the eye position, the view and projection matrices, projecting world points to
// device pixels and picking the ground plane under a screen point. Left-handed, row vectors.
#pragma once

#include <array>
#include <memory>

#include "platform/d3d9_types.h"
#include "platform/d3dx9_math.h"
#include "platform/win_types.h"

namespace sorvane::graphic {

// Look-at point x, y, z, then yaw, pitch (radians) and distance.
struct raw_camera_t {
  std::array<float, 6> values{0.0f, 0.0f, 0.0f, 0.0f, 0.349066f, 80.0f};

  D3DXVECTOR3 focus() const { return {values[0], values[1], values[2]}; }
  void set_focus(const D3DXVECTOR3& p) {
    values[0] = p.x;
    values[1] = p.y;
    values[2] = p.z;
  }
  float yaw() const { return values[3]; }
  float pitch() const { return values[4]; }
  float distance() const { return values[5]; }
};

// Vertical field of view (radians), aspect (width / height), near and far planes.
struct _FLDPERS {
  std::array<float, 4> values{0.19635f, 16.0f / 9.0f, 1.0f, 2000.0f};

  float fov() const { return values[0]; }
  float aspect() const { return values[1]; }
  float near_plane() const { return values[2]; }
  float far_plane() const { return values[3]; }
};

// Fresh shared copies of the records, which the copy-on-write update of a 3D layer's camera takes
// before it writes to a record that is shared.
std::shared_ptr<raw_camera_t> make_raw_camera(const raw_camera_t& camera);
std::shared_ptr<_FLDPERS> make_field_persp(const _FLDPERS& perspective);

// The step of a field's time: lags count in steps of 1/60 s.
inline constexpr double camera_time_step = 1.0 / 60.0;

// Moves each current value toward its target. A time step of 0 sets every value at once (false).
// Otherwise a lag of at most 1 sets the value at once; a larger lag s moves it by
// (target - value) / (s / (dt / step) + 1), and the value counts as moving while it is then more
// than 0.01 from its target. True while any value moves.
bool step_toward(float* current, const float* target, const float* lags, int count, double dt,
                 double step = camera_time_step);

// The eye: the point at `distance` behind the look-at point, raised by the pitch and turned by the
// yaw: (x - d cos p sin y, y0 + d sin p, z - d cos p cos y).
D3DXVECTOR3 camera_eye(const raw_camera_t& camera);
// The left-handed view from the eye to `look_at` with +y up.
D3DXMATRIX camera_view(const D3DXVECTOR3& eye, const D3DXVECTOR3& look_at);
// The left-handed perspective of the record.
D3DXMATRIX camera_projection(const _FLDPERS& perspective);

// A world point in device pixels (x right, y down) with its depth in the viewport's range.
D3DXVECTOR3 project_to_screen(const D3DXVECTOR3& world, const D3DVIEWPORT9& viewport,
                              const D3DXMATRIX& view_projection);
// The point of the ground plane y = 0 under a device pixel: the ray from the near to the far plane
// through the pixel, met in front of the eye; NaN components when it misses (parallel to the ground,
// the ground behind the eye, or a singular view).
D3DXVECTOR3 pick_ground_point(const POINT& screen, const D3DVIEWPORT9& viewport, const D3DXMATRIX& view_projection);

}  // namespace sorvane::graphic
