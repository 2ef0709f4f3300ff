/*
 * Works out which direction variant of a clip suits the camera's angle to a figure, and whether it
 * is mirrored. The mode is set first; test then turns the angles into an index and writes the
 * figure's mirror fields, and clip_name builds the name from that index. In modes 0 to 2 the
 * mirror found last time feeds the next choice.
 */
#include "battle/puppet/facing.h"

#include <cmath>
#include <cstdio>

#include "battle/puppet/holder.h"
#include "device/d3d/d3d_application.h"

namespace sorvane::puppet {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2.0f * kPi;
constexpr float kMirrorOn = 0.2617994f;  // 15°

// An angle in [0, 2π); one that is no finite number (a camera left at NaN or infinity by a damaged
// field) counts as 0, so the sector stays a number.
float normalise(float a) {
  if (!std::isfinite(a)) return 0.0f;
  float r = std::fmod(a, kTwoPi);
  if (r < 0.0f) r += kTwoPi;
  // A tiny negative angle plus 2π can round to 2π itself, which would fall one past the last
  // sector.
  return r >= kTwoPi ? 0.0f : r;
}

}  // namespace

std::string variant_name(const std::string& clip, int name_form, int index) {
  char suffix[8];
  std::snprintf(suffix, sizeof suffix, name_form ? "_%02d" : "_%d", index);
  return clip + suffix;
}

void facing_t::set_mode(int mode) {
  if (mode == mode_) return;
  mode_ = mode;
  // With no index, modes 2 to 4 choose again at the next test even if no angle has changed.
  index_ = -1;
}

bool facing_t::test(holder_t& figure, float camera_yaw) {
  const bool fresh = mode_ >= 2 ? index_ < 0 : (mode_ == 1 && index_ != 0);
  if (!fresh && camera_yaw == last_yaw_ && figure.direction == last_direction_ && figure.angle_offset == last_offset_)
    return false;
  yaw_ = camera_yaw;
  last_yaw_ = camera_yaw;
  last_direction_ = figure.direction;
  last_offset_ = figure.angle_offset;
  const float a = figure.direction - yaw_ + figure.angle_offset;
  const int before = index_;
  if (mode_ == 4 || mode_ == 2 || mode_ == 3) {
    int index = 0;
    if (mode_ == 3) {
      const int sector = static_cast<int>(std::floor(normalise(a + kPi / 4) / (kPi / 2)));
      index = ((sector + 2) % 4) * 2;
    } else {
      // The added half sector centres each sector on its direction: a = 0 gives sector 0 and index
      // 4, a = π gives sector 4 and index 0.
      const int sector = static_cast<int>(std::floor(normalise(a + kPi / 8) / (kPi / 4)));
      index = (sector + 4) % 8;
      // Two variants: front and back views take the diagonal on the side last shown.
      if (mode_ == 2) {
        if (index == 0)
          index = figure.mirror_found ? 7 : 1;
        else if (index == 2)
          index = 1;
        else if (index == 4)
          index = figure.mirror_found ? 5 : 3;
        else if (index == 6)
          index = 7;
      }
    }
    figure.mirror_found = index > 4;
    // Indices 5 to 7 are drawn as 3 to 1 mirrored: 6 becomes variant 2.
    index_ = index > 4 ? 8 - index : index;
  } else {
    index_ = mode_ == 1 ? 0 : -1;
    const float n = normalise(a);
    // The 15° margins stop flicker near the change of side: the mirror turns on from 15° to 165°
    // and, once on, goes off only from 195° to 345°.
    figure.mirror_found = figure.mirror_found ? (n >= 2 * kPi - kMirrorOn || n < kPi + kMirrorOn)
                                              : (n >= kMirrorOn && n < kPi - kMirrorOn);
  }
  figure.mirror = figure.mirror_found != figure.mirror_preferred;
  return index_ != before;
}

std::string facing_t::clip_name(const std::string& clip, int name_form) const {
  if (mode_ == 0 || index_ < 0) return clip;
  return variant_name(clip, name_form, index_);
}

float scene_camera_yaw() {
  D3DApplication* app = D3DApplication::Instance();
  if (!app) return 0.0f;
  return std::atan2(app->view_direction.x, app->view_direction.z);
}

}  // namespace sorvane::puppet
