// ModelSettingJson: the model settings file read with the runtime's JSON reader, with the program's
// own keys for hit-area placement, expression layers and lip sync, and motion sequencing (jumps,
// pauses), lip sync and memos. Every query reads the document again. A query that tests for its key
// first answers its absent value for a key that is missing or null; a value of another type gives
// the query's other-type answer (docs/formats.md lists both).
#pragma once

#include <map>
#include <string>

#include "live2d/settings/model_setting.h"

namespace live2d {
class Json;
class Value;
}  // namespace live2d

class ModelSettingJson : public ModelSetting {
 public:
  // The document of the file's bytes (a document that cannot be read answers as one with no keys).
  ModelSettingJson(const void* bytes, int size);
  ~ModelSettingJson() override;
  ModelSettingJson(const ModelSettingJson&) = delete;
  ModelSettingJson& operator=(const ModelSettingJson&) = delete;

  std::string model_name() override;
  std::string model_file() override;
  int texture_count() override;
  std::string texture_file(int index) override;
  int init_param_count() override;
  float init_param_value(int index) override;
  std::string init_param_id(int index) override;
  int init_parts_visible_count() override;
  float init_parts_visible_value(int index) override;
  std::string init_parts_visible_id(int index) override;
  int hit_area_count() override;
  std::string hit_area_id(int index) override;
  std::string hit_area_name(int index) override;
  std::string physics_file() override;
  std::string pose_file() override;
  int expression_count() override;
  std::string expression_name(int index) override;
  std::string expression_file(int index) override;
  int motion_count(const std::string& group) override;
  std::string motion_file(const std::string& group, int index) override;
  std::string motion_sound(const std::string& group, int index) override;
  int motion_fade_in(const std::string& group, int index) override;
  int motion_fade_out(const std::string& group, int index) override;
  bool layout(std::map<std::string, float>& layout) override;

  float hit_area_offset_x(int index);
  float hit_area_offset_y(int index);
  float hit_area_scale_x(int index);
  float hit_area_scale_y(int index);

  int expression_layer(int index);
  bool has_expression_lip_id(int index);
  bool has_expression_lip_offset(int index);
  bool has_expression_lip_weight(int index);
  bool has_expression_lip_scale(int index);
  std::string expression_lip_id(int index);
  float expression_lip_offset(int index);
  float expression_lip_weight(int index);
  float expression_lip_scale(int index);

  bool has_motion_group(const std::string& group);
  bool has_motion_sound(const std::string& group, int index);
  bool has_motion_fade_in(const std::string& group, int index);
  bool has_motion_fade_out(const std::string& group, int index);
  bool has_motion_jump_index(const std::string& group, int index);
  bool has_motion_end_delay(const std::string& group, int index);
  bool has_motion_lip_id(const std::string& group, int index);
  bool has_motion_lip_offset(const std::string& group, int index);
  bool has_motion_lip_weight(const std::string& group, int index);
  bool has_motion_lip_scale(const std::string& group, int index);
  bool has_motion_memo(const std::string& group, int index);
  int motion_jump_index(const std::string& group, int index);
  int motion_end_delay(const std::string& group, int index);
  std::string motion_lip_id(const std::string& group, int index);
  float motion_lip_offset(const std::string& group, int index);
  float motion_lip_weight(const std::string& group, int index);
  float motion_lip_scale(const std::string& group, int index);
  std::string motion_memo(const std::string& group, int index);

 private:
  live2d::Value& root();
  live2d::Value& entry(const char* list, int index);
  live2d::Value& expression_key(int index, const char* key);
  live2d::Value& motion_key(const std::string& group, int index, const char* key);

  live2d::Json* json_;
};
