// The 3D layer of a scene core: camera, perspective, lights, shakes and the render container.
// The records and their maths live with the field drawing; cores reach the layer through this
// interface.
#pragma once

#include <functional>
#include <memory>

#include "platform/d3dx9_math.h"
#include "platform/win_types.h"

namespace sorvane::core {

class has_3d_t {
 public:
  virtual ~has_3d_t() = default;

  // Camera: view target with follow vector (v, v, v), an explicit follow vector, or the default one.
  virtual void set_camera_eye_fill(const D3DXVECTOR3& target, float v) = 0;
  virtual void set_camera_eye_at(const D3DXVECTOR3& target, const D3DXVECTOR3& follow) = 0;
  virtual void set_camera_eye_keep(const D3DXVECTOR3& target) = 0;
  virtual float camera_yaw() const = 0;
  virtual D3DXVECTOR3 view_target() const = 0;
  virtual D3DXVECTOR3 default_follow() const = 0;
  virtual float camera_time() const = 0;
  virtual float default_light_distance() const = 0;
  // Copies the shared camera (perspective) record before a write when it is shared.
  virtual void detach_camera() = 0;
  virtual void detach_perspective() = 0;

  // Writes light slot 0..7; false above 7.
  virtual bool set_light(int slot, const D3DLIGHT9& light) = 0;
  // Advances the field by the step; 0 refreshes.
  virtual void step_field(double step) = 0;
  // The world point under a screen point (NaN components when the ray misses the ground).
  virtual D3DXVECTOR3 pick_ground(const POINT& screen) const = 0;
  // Runs a bound model load request.
  virtual void load_model(std::function<void()> request) = 0;
};

}  // namespace sorvane::core
