// Which direction variant of a clip a 2D figure shows: the number of variants a clip name has, the
// variant that suits the angle between the figure and the camera, and whether it is mirrored.
#pragma once

#include <cfloat>
#include <string>

namespace sorvane::puppet {

class holder_t;

// The name of direction variant `index` of `clip`: "%s_0" (name form 0) or "%s_00" (form 1).
std::string variant_name(const std::string& clip, int name_form, int index);

class facing_t {
 public:
  explicit facing_t(float camera_yaw) : yaw_(camera_yaw) {}

  // Sets the mode from the variants 0 to 4 that exist: all five → 4, 1 and 3 → 2, 0, 2 and 4 → 3,
  // 0 → 1, else 0. A new mode forgets the chosen direction.
  template <class Exists>
  void probe(const std::string& clip, int name_form, Exists exists) {
    bool found[5];
    for (int i = 0; i < 5; ++i) found[i] = exists(variant_name(clip, name_form, i));
    int mode = 0;
    if (found[0] && found[1] && found[2] && found[3] && found[4])
      mode = 4;
    else if (found[1] && found[3])
      mode = 2;
    else if (found[0] && found[2] && found[4])
      mode = 3;
    else if (found[0])
      mode = 1;
    set_mode(mode);
  }
  void set_mode(int mode);
  int mode() const { return mode_; }
  int index() const { return index_; }

  // Runs the direction test against the camera yaw when the yaw, the figure's direction or its
  // angle offset changed (or nothing was chosen yet); writes the figure's mirror found and mirror in
  // use. True when the chosen index changed.
  bool test(holder_t& figure, float camera_yaw);

  // The clip to play for `clip`: its chosen variant, or the clip itself in mode 0.
  std::string clip_name(const std::string& clip, int name_form) const;

 private:
  int mode_ = 0;
  float yaw_;
  int index_ = -1;
  float last_yaw_ = -FLT_MAX, last_direction_ = FLT_MAX, last_offset_ = FLT_MAX;
};

// The camera yaw of the 3D scene, read from the view direction (0: looking down +z).
float scene_camera_yaw();

}  // namespace sorvane::puppet
