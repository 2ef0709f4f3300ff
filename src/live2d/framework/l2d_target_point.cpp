/*
 * Steers the face by changing its velocity toward full speed at the target, limiting that change
 * by the elapsed time, then capping the speed by the distance left.
 */
#include "live2d/framework/l2d_target_point.h"

#include <algorithm>
#include <cmath>

#include "live2d/live2d.h"

namespace live2d::framework {

void L2DTargetPoint::update() {
  const std::int64_t now = userTimeNow();
  if (last_time_ == 0) {
    last_time_ = now;
    return;
  }
  // A clock set back counts as no time.
  const float frames = static_cast<float>(std::max<std::int64_t>(now - last_time_, 0)) * kFrameRate / 1000.0f;
  last_time_ = now;
  const float dx = target_x_ - face_x_;
  const float dy = target_y_ - face_y_;
  // Returning here also keeps d above zero for the divisions below.
  if (std::fabs(dx) <= kEpsilon && std::fabs(dy) <= kEpsilon) return;
  const float max_acceleration = frames * kMaxVelocity / kTimeToMaxSpeed;
  const float d = std::sqrt(dx * dx + dy * dy);
  float ax = kMaxVelocity * dx / d - face_vx_;
  float ay = kMaxVelocity * dy / d - face_vy_;
  const float a = std::sqrt(ax * ax + ay * ay);
  if (a > max_acceleration) {
    ax *= max_acceleration / a;
    ay *= max_acceleration / a;
  }
  face_vx_ += ax;
  face_vy_ += ay;
  // The largest speed v that can still stop within d when it drops by max_acceleration each step:
  // it solves v * (v + max_acceleration) / (2 * max_acceleration) = d.
  const float braking =
      0.5f * (std::sqrt(max_acceleration * 16 * d + max_acceleration * max_acceleration - max_acceleration * 8 * d) -
              max_acceleration);
  const float v = std::sqrt(face_vx_ * face_vx_ + face_vy_ * face_vy_);
  if (v > braking) {
    face_vx_ *= braking / v;
    face_vy_ *= braking / v;
  }
  face_x_ += face_vx_;
  face_y_ += face_vy_;
}

}  // namespace live2d::framework
