// CLive2DModel: the program's Live2D character. It loads a model with everything its settings file
// names (model data, textures, motions, expressions, pose, physics, layout, initial parameters),
// plays the settings' motion groups in order or at random with pauses and jumps, one-shot groups
// that hand back to the base group, expressions on layers of their own, and turns head, body and
// eyes toward a target, breathes, opens the mouth with the voice, runs physics and pose. It is
// placed in back-buffer pixels (origin offset, position, scale, rotation) and drawn through the
// shared offscreen target with its alpha. Every model is listed while it lives, and the Live2D
// manager updates each once a frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "live2d/framework/l2d_base_model.h"

class ModelSettingJson;

class CLive2DModel : public live2d::framework::L2DBaseModel {
 public:
  CLive2DModel();
  ~CLive2DModel() override;
  CLive2DModel(const CLive2DModel&) = delete;
  CLive2DModel& operator=(const CLive2DModel&) = delete;

  // Loads the settings file and what it names; false when the file or its model data cannot be
  // read. The model then waits, neither updated nor drawn, until its first SetMotion.
  bool Load(const char* path, int mip_levels);
  // Makes `model` a duplicate of this loaded model (its own load of the same file, the same
  // placement, lip sync, alpha, phase, motion and expression).
  bool CopyFrom(CLive2DModel& model);
  // Type 1 plays the group once, then the base group again; any other type makes it the base group
  // (2: in order, else at random). The start result, or −1.
  int SetMotion(const std::string& name, int type);
  int StartMotion(const std::string& group, int index, int priority, int fade_in);
  int StartRandomMotion(const std::string& group, int priority, int fade_in);
  void PreloadMotionGroup(const std::string& group);
  bool SetExpression(const std::string& name);
  void Update();
  // Drawing and hit areas (live2d_model_draw.cpp).
  const float* ComputeDrawMatrix();
  void Draw();
  bool GetHitAreaRect(const char* name, float* left, float* top, float* right, float* bottom);
  bool getHitAreaRect(const char* name, float* left, float* top, float* right, float* bottom) override {
    return GetHitAreaRect(name, left, top, right, bottom);
  }
  // The "memo" of motion 0 of the group (empty: the playing group), or "".
  std::string MotionMemo(const std::string& name) const;
  // The one-shot group while one plays, else null.
  const char* OneShotMotionName() const { return one_shot_group_.empty() ? nullptr : one_shot_group_.c_str(); }
  live2d::framework::L2DMotionManager* LayerMotionManager(int layer);

  void set_lip_sync_value(float value) { lip_sync_value_ = value; }
  float lip_sync_value() const { return lip_sync_value_; }
  const std::string& base_group() const { return base_group_; }
  const std::vector<std::string>& expression_names() const { return expression_names_; }
  ModelSettingJson* settings() const { return settings_.get(); }

  float origin_x = 0, origin_y = 0;  // back-buffer pixels of the model picture the position refers to
  float x = 0, y = 0;                // where that point goes
  float scale_x = 1, scale_y = 1;
  float rotation = 0;  // radians

 private:
  // The file named in the settings, joined to the folder, with backslashes.
  std::string file_path(const std::string& name) const;
  bool pick_next_motion();
  std::int64_t model_time() const;

  std::unique_ptr<ModelSettingJson> settings_;
  std::string path_;
  std::string folder_;
  int copy_mip_levels_ = 1;
  std::string base_group_;
  std::string one_shot_group_;
  int base_mode_ = 2;
  int motion_index_ = 0;
  std::int64_t pause_deadline_ = 0;
  bool held_ = false;  // base mode 2 after a motion with a negative delay: nothing more starts
  int last_priority_ = 0;
  std::vector<std::string> expression_names_;
  int current_expression_layer_ = 0;
  std::string lip_parameter_;
  float lip_offset_ = -1;
  float lip_weight_ = 0;
  float lip_scale_ = 1;
  bool breath_ = false;
};
