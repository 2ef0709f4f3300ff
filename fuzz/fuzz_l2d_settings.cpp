// Live2D model settings files: the input is the file. Every query of the settings is asked for
// each listed entry (and one past the end) and for the usual motion groups, and the layout places
// a model matrix.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "live2d/framework/l2d_model_matrix.h"
#include "live2d/live2d.h"
#include "live2d/settings/model_setting_json.h"

// Parses the input as model settings and puts every indexed query through a loop that runs one
// step beyond the reported count. No answer is checked against an expected value, so a run fails
// only when a query itself breaks. The entry lists come first, then the motions by group, and last
// the layout, which is the one result passed on to other code.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The static initialiser runs once per process, on the first input, so the runtime is started
  // before any settings are parsed.
  static const bool started = [] {
    live2d::Live2D::init(nullptr);
    return true;
  }();
  (void)started;
  // Inputs above 1,048,576 bytes are skipped, which also keeps the cast of size to int in range.
  if (size > (1u << 20)) return 0;
  ModelSettingJson settings(data, static_cast<int>(size));
  std::string all = settings.model_name() + settings.model_file() + settings.physics_file() + settings.pose_file();
  // With two textures this asks for 0, 1 and 2; with none it still asks for 0.
  for (int i = 0; i <= settings.texture_count(); ++i) all += settings.texture_file(i);
  for (int i = 0; i <= settings.init_param_count(); ++i) {
    all += settings.init_param_id(i);
    settings.init_param_value(i);
  }
  for (int i = 0; i <= settings.init_parts_visible_count(); ++i) {
    all += settings.init_parts_visible_id(i);
    settings.init_parts_visible_value(i);
  }
  for (int i = 0; i <= settings.hit_area_count(); ++i) {
    all += settings.hit_area_id(i) + settings.hit_area_name(i);
    settings.hit_area_offset_x(i);
    settings.hit_area_offset_y(i);
    settings.hit_area_scale_x(i);
    settings.hit_area_scale_y(i);
  }
  for (int i = 0; i <= settings.expression_count(); ++i) {
    all += settings.expression_name(i) + settings.expression_file(i) + settings.expression_lip_id(i);
    settings.expression_layer(i);
    settings.has_expression_lip_offset(i);
    settings.expression_lip_offset(i);
    settings.expression_lip_weight(i);
    settings.expression_lip_scale(i);
  }
  // A group the file does not name is queried too: if its count is 0, index 0 is still asked for.
  for (const char* group : {"idle", "tap", "", "motions"}) {
    settings.has_motion_group(group);
    for (int i = 0; i <= settings.motion_count(group); ++i) {
      all += settings.motion_file(group, i) + settings.motion_sound(group, i) + settings.motion_lip_id(group, i) +
             settings.motion_memo(group, i);
      settings.has_motion_jump_index(group, i);
      settings.motion_fade_in(group, i);
      settings.motion_fade_out(group, i);
      settings.motion_jump_index(group, i);
      settings.motion_end_delay(group, i);
      settings.motion_lip_offset(group, i);
      settings.motion_lip_weight(group, i);
      settings.motion_lip_scale(group, i);
    }
  }
  std::map<std::string, float> layout;
  if (settings.layout(layout)) {
    live2d::framework::L2DModelMatrix matrix(1280, 720);
    matrix.setupLayout(layout);
  }
  return 0;
}
