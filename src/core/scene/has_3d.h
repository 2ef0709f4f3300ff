// The 3D layer of a scene core: camera, perspective, lights, shakes and the render container. The
// camera records and their maths are the layer's own (camera_3d_t); the field drawing, the lights
// and model loading belong to the layer's implementation.
#pragma once

#include <functional>
#include <memory>

#include "core/scene/camera_3d.h"
#include "platform/d3dx9_math.h"
#include "platform/win_types.h"

namespace sorvane::core {

class has_3d_t {
 public:
  virtual ~has_3d_t() = default;

  // Camera: view target with follow vector (v, v, v), an explicit follow vector, or the default one.
  virtual void set_camera_eye_fill(const D3DXVECTOR3& target, float v) { camera_.set_camera_eye_fill(target, v); }
  virtual void set_camera_eye_at(const D3DXVECTOR3& target, const D3DXVECTOR3& follow) {
    camera_.set_camera_eye_at(target, follow);
  }
  virtual void set_camera_eye_keep(const D3DXVECTOR3& target) { camera_.set_camera_eye_keep(target); }
  virtual float camera_yaw() const { return camera_.camera_yaw(); }
  virtual D3DXVECTOR3 view_target() const { return camera_.view_target(); }
  virtual D3DXVECTOR3 default_follow() const { return camera_.default_follow(); }
  virtual float camera_time() const = 0;
  virtual float default_light_distance() const = 0;
  // Copies the shared camera (perspective) record before a write when it is shared.
  virtual void detach_camera() { camera_.detach_camera(); }
  virtual void detach_perspective() { camera_.detach_perspective(); }

  // Writes light slot 0..7 and marks it in use; false above 7.
  virtual bool set_light(int slot, const D3DLIGHT9& light) = 0;
  // Frees slot 0..7: its light leaves the scene and a later light may take the slot.
  virtual void clear_light(int slot) = 0;
  // Whether slot 0..7 holds a light in use; false outside 0..7.
  virtual bool light_in_use(int slot) const = 0;
  // Advances the field by the step; 0 refreshes.
  virtual void step_field(double step) = 0;
  // The world point under a screen point (NaN components when the ray misses the ground).
  virtual D3DXVECTOR3 pick_ground(const POINT& screen) const { return camera_.pick_ground(screen); }
  // Runs a bound model load request.
  virtual void load_model(std::function<void()> request) = 0;
  // The shading the floor's scenery is drawn with, set after each floor load: 5 or 1.
  virtual void set_shading_mode(int mode) { shading_mode_ = mode; }
  virtual int shading_mode() const { return shading_mode_; }

  camera_3d_t& camera() { return camera_; }
  const camera_3d_t& camera() const { return camera_; }

 private:
  camera_3d_t camera_;
  int shading_mode_ = 1;
};

}  // namespace sorvane::core
