// The camera of a scene core's 3D layer: the shared target records (camera and perspective, copied
// before a write while someone else shares them), a lag per value with default values and lags, the
// current values that ease toward the targets each step, the screen shakes, and the view built from
// them (viewport and view-projection, used to project world points to device pixels and to pick the
// ground under a screen point).
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "core/scene/camera.h"

namespace sorvane::core {

class camera_3d_t {
 public:
  camera_3d_t();

  // --- Target records.
  const std::shared_ptr<graphic::raw_camera_t>& camera() const { return camera_; }
  const std::shared_ptr<graphic::_FLDPERS>& perspective() const { return perspective_; }
  // Makes the record this layer's own (a copy when it is shared) so that it can be written.
  graphic::raw_camera_t& detach_camera();
  graphic::_FLDPERS& detach_perspective();

  std::array<float, 6> camera_lags{};
  std::array<float, 6> default_camera{};
  std::array<float, 6> default_camera_lags{};
  std::array<float, 4> perspective_lags{};
  std::array<float, 4> default_perspective{};
  std::array<float, 4> default_perspective_lags{};

  // --- Camera focus with its follow lags (components 0 to 2).
  // Target and follow lags (v, v, v); 0 snaps.
  void set_camera_eye_fill(const D3DXVECTOR3& target, float v);
  void set_camera_eye_at(const D3DXVECTOR3& target, const D3DXVECTOR3& follow);
  // Target with the default follow lags.
  void set_camera_eye_keep(const D3DXVECTOR3& target);
  D3DXVECTOR3 view_target() const { return camera_->focus(); }
  D3DXVECTOR3 default_follow() const {
    return {default_camera_lags[0], default_camera_lags[1], default_camera_lags[2]};
  }
  float camera_yaw() const { return current_camera_.yaw(); }

  // --- Shakes: each fades linearly from its amplitude to 0 over its duration; the strongest counts.
  void add_shake(float amplitude, double duration);
  float shake() const;
  std::size_t shake_count() const { return shakes_.size(); }

  // --- Stepping: current values ease toward the targets by dt (0 sets them at once), the shakes
  // run down, and the view is rebuilt. True while a value still moves.
  bool step(double dt);
  const graphic::raw_camera_t& current_camera() const { return current_camera_; }
  const graphic::_FLDPERS& current_perspective() const { return current_perspective_; }

  // --- The view of the current values (shaken look-at point: a uniform draw per axis while a
  // shake runs).
  void set_viewport(const D3DVIEWPORT9& viewport) { viewport_ = viewport; }
  const D3DVIEWPORT9& viewport() const { return viewport_; }
  D3DXVECTOR3 eye() const { return graphic::camera_eye(current_camera_); }
  const D3DXMATRIX& view() const { return view_; }
  const D3DXMATRIX& projection() const { return projection_; }
  const D3DXMATRIX& view_projection() const { return view_projection_; }
  D3DXVECTOR3 project(const D3DXVECTOR3& world) const;
  D3DXVECTOR3 pick_ground(const POINT& screen) const;

 private:
  struct shake_t {
    float current;
    float amplitude;
    double elapsed;
    double duration;
  };
  void update_view();

  std::shared_ptr<graphic::raw_camera_t> camera_;
  std::shared_ptr<graphic::_FLDPERS> perspective_;
  graphic::raw_camera_t current_camera_;
  graphic::_FLDPERS current_perspective_;
  std::vector<shake_t> shakes_;
  D3DVIEWPORT9 viewport_{0, 0, 1280, 720, 0.0f, 1.0f};
  D3DXMATRIX view_;
  D3DXMATRIX projection_;
  D3DXMATRIX view_projection_;
};

}  // namespace sorvane::core
