/*
 * Keeps target records for camera and perspective beside current copies that ease toward them.
 * Setters change targets and lags; step then moves the current values, ages the shakes and
 * rebuilds the matrices, and projecting and picking read the combined matrix left by that rebuild.
 * Target records can be shared with other holders, so the setters here write through the detaching
 * functions.
 */
#include "core/scene/camera_3d.h"

#include <algorithm>
#include <cmath>

#include "core/random/xorshift.h"

namespace sorvane::core {

camera_3d_t::camera_3d_t()
    : camera_(std::make_shared<graphic::raw_camera_t>()), perspective_(std::make_shared<graphic::_FLDPERS>()) {
  default_camera = camera_->values;
  default_perspective = perspective_->values;
  camera_lags.fill(1.0f);
  default_camera_lags.fill(1.0f);
  perspective_lags.fill(1.0f);
  default_perspective_lags.fill(1.0f);
  // Current values start equal to their targets, so the first view needs no easing.
  current_camera_ = *camera_;
  current_perspective_ = *perspective_;
  update_view();
}

graphic::raw_camera_t& camera_3d_t::detach_camera() {
  // Another holder keeps the old record unchanged, while this camera goes on with its own copy.
  if (camera_.use_count() > 1) camera_ = graphic::make_raw_camera(*camera_);
  return *camera_;
}

graphic::_FLDPERS& camera_3d_t::detach_perspective() {
  if (perspective_.use_count() > 1) perspective_ = graphic::make_field_persp(*perspective_);
  return *perspective_;
}

void camera_3d_t::set_camera_eye_fill(const D3DXVECTOR3& target, float v) {
  set_camera_eye_at(target, D3DXVECTOR3(v, v, v));
}

void camera_3d_t::set_camera_eye_at(const D3DXVECTOR3& target, const D3DXVECTOR3& follow) {
  detach_camera().set_focus(target);
  // Just the focus lags change; those of yaw, pitch and distance stay as they were.
  camera_lags[0] = follow.x;
  camera_lags[1] = follow.y;
  camera_lags[2] = follow.z;
}

void camera_3d_t::set_camera_eye_keep(const D3DXVECTOR3& target) { set_camera_eye_at(target, default_follow()); }

void camera_3d_t::add_shake(float amplitude, double duration) {
  shakes_.push_back({amplitude, amplitude, 0.0, duration});
}

float camera_3d_t::shake() const {
  float value = 0.0f;
  // Shakes do not add up: the strongest one counts, so 2 and 5 running together give 5.
  for (const shake_t& s : shakes_) value = std::max(value, s.current);
  return value;
}

bool camera_3d_t::step(double dt) {
  // A dt of 0 or less passes a step of 0, which makes step_toward put every value on its target at
  // once.
  const double time_step = dt > 0.0 ? graphic::camera_time_step : 0.0;
  bool moving =
      graphic::step_toward(current_camera_.values.data(), camera_->values.data(), camera_lags.data(), 6, dt, time_step);
  // The |= evaluates its right side even when the camera is already moving, so the perspective is
  // eased on every call.
  moving |= graphic::step_toward(current_perspective_.values.data(), perspective_->values.data(),
                                 perspective_lags.data(), 4, dt, time_step);
  for (shake_t& s : shakes_) {
    s.elapsed += dt;
    // The strength falls linearly: amplitude 4 over 2 seconds is 4 * (1 - 0.5 / 2) = 3 after half
    // a second.
    if (s.duration > s.elapsed) s.current = static_cast<float>(s.amplitude * (1.0 - s.elapsed / s.duration));
  }
  // Finished shakes go before the view is rebuilt, since their last strength would otherwise still
  // count.
  std::erase_if(shakes_, [](const shake_t& s) { return !(s.duration > s.elapsed); });
  update_view();
  return moving;
}

void camera_3d_t::update_view() {
  D3DXVECTOR3 look_at = current_camera_.focus();
  const float s = std::fabs(shake());
  // Without a shake nothing is drawn, which leaves the shared generator's sequence untouched. The
  // offset goes to a local look-at point, so it never builds up in the eased values.
  if (s != 0.0f) {
    // One draw per axis, in order, each its own statement: the order of draws is behaviour.
    const float dx = Xorshift::shared_uniform_float({-s, s});
    const float dy = Xorshift::shared_uniform_float({-s, s});
    const float dz = Xorshift::shared_uniform_float({-s, s});
    look_at += D3DXVECTOR3(dx, dy, dz);
  }
  view_ = graphic::camera_view(eye(), look_at);
  projection_ = graphic::camera_projection(current_perspective_);
  // With row vectors the view must come first in the product.
  D3DXMatrixMultiply(&view_projection_, &view_, &projection_);
}

D3DXVECTOR3 camera_3d_t::project(const D3DXVECTOR3& world) const {
  return graphic::project_to_screen(world, viewport_, view_projection_);
}

D3DXVECTOR3 camera_3d_t::pick_ground(const POINT& screen) const {
  return graphic::pick_ground_point(screen, viewport_, view_projection_);
}

}  // namespace sorvane::core
