// L2DTargetPoint: a "face" point that follows a target point smoothly — it accelerates over 4.5
// frames (at 30 a second) to at most 4 units a second, brakes as it nears the target and rests
// within 0.01 of it — so that head, body and eyes can follow the mouse or come back to rest.
#pragma once

#include <cstdint>

namespace live2d::framework {

class L2DTargetPoint {
 public:
  static constexpr float kFrameRate = 30;
  static constexpr float kMaxVelocity = 0.13333334f;  // per frame
  static constexpr float kTimeToMaxSpeed = 4.5f;      // frames
  static constexpr float kEpsilon = 0.01f;

  void set(float x, float y) {
    target_x_ = x;
    target_y_ = y;
  }
  // Moves the face toward the target by the time since this point's last update (its first
  // update only takes the time).
  void update();

  float target_x() const { return target_x_; }
  float target_y() const { return target_y_; }
  float x() const { return face_x_; }
  float y() const { return face_y_; }
  float velocity_x() const { return face_vx_; }
  float velocity_y() const { return face_vy_; }

 private:
  float target_x_ = 0;
  float target_y_ = 0;
  float face_x_ = 0;
  float face_y_ = 0;
  float face_vx_ = 0;
  float face_vy_ = 0;
  // Each point keeps its own time, so that every model updated in one frame moves.
  std::int64_t last_time_ = 0;
};

}  // namespace live2d::framework
