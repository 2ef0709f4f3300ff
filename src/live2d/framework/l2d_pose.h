// L2DPose: groups of alternative parts (arm variants, say) of which one at a time is shown. A part
// shows when its "VISIBLE:" parameter is set; it fades in over the fade time while the others fade
// out just fast enough that the background never shows through by more than 0.15. Linked parts
// carry the opacity of the part they follow. L2DPartsParam is one part of a group.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace live2d {
class ALive2DModel;
}

namespace live2d::framework {

class L2DPartsParam {
 public:
  explicit L2DPartsParam(std::string id) : id(std::move(id)) {}

  // Finds the part and its "VISIBLE:" parameter (making the parameter when missing) and sets that
  // parameter to 1.
  void initIndex(ALive2DModel& model);

  std::string id;
  int param_index = -1;
  int parts_index = -1;  // −1 when the model has no such part
  std::vector<L2DPartsParam> link;
};

class L2DPose {
 public:
  static constexpr float kBackOpacityThreshold = 0.15f;

  // The pose of a file's bytes (never null): "fade_in" (500 ms, at least 1) and "parts_visible",
  // each entry a "group" of parts with "id" and "link".
  static L2DPose* load(const void* bytes, int size);

  // Once a frame: sets the groups up on the first update with a model, then fades their parts by
  // the time since the last update and copies opacities to the links.
  void updateParam(ALive2DModel& model);
  // Shows each group's first part and hides the others.
  void initParam(ALive2DModel& model);
  void normalizePartsOpacityGroup(ALive2DModel& model, int first, int count, float dt);
  void copyOpacityOtherParts(ALive2DModel& model);

  const std::vector<L2DPartsParam>& parts() const { return parts_; }
  const std::vector<int>& group_sizes() const { return group_sizes_; }
  int fade_in_ms() const { return fade_in_ms_; }

 private:
  std::vector<L2DPartsParam> parts_;
  std::vector<int> group_sizes_;
  int fade_in_ms_ = 500;
  std::int64_t last_time_ = 0;
  const ALive2DModel* last_model_ = nullptr;
};

}  // namespace live2d::framework
