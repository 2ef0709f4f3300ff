// ModelSetting: a Live2D character's model settings file as its model reads it — the model data,
// textures, physics and pose files, initial parameters and part opacities, hit areas, expressions,
// motion groups and the layout. File names are relative to the settings file's own folder.
#pragma once

#include <map>
#include <string>

class ModelSetting {
 public:
  virtual ~ModelSetting() = default;

  virtual std::string model_name() = 0;
  virtual std::string model_file() = 0;
  virtual int texture_count() = 0;
  virtual std::string texture_file(int index) = 0;
  virtual int init_param_count() = 0;
  virtual float init_param_value(int index) = 0;
  virtual std::string init_param_id(int index) = 0;
  virtual int init_parts_visible_count() = 0;
  virtual float init_parts_visible_value(int index) = 0;
  virtual std::string init_parts_visible_id(int index) = 0;
  virtual int hit_area_count() = 0;
  virtual std::string hit_area_id(int index) = 0;
  virtual std::string hit_area_name(int index) = 0;
  virtual std::string physics_file() = 0;
  virtual std::string pose_file() = 0;
  virtual int expression_count() = 0;
  virtual std::string expression_name(int index) = 0;
  virtual std::string expression_file(int index) = 0;
  virtual int motion_count(const std::string& group) = 0;
  virtual std::string motion_file(const std::string& group, int index) = 0;
  virtual std::string motion_sound(const std::string& group, int index) = 0;
  virtual int motion_fade_in(const std::string& group, int index) = 0;
  virtual int motion_fade_out(const std::string& group, int index) = 0;
  // Stores every member of "layout" in `layout` (replacing older values of the same name); false,
  // and `layout` untouched, when the file has no layout object.
  virtual bool layout(std::map<std::string, float>& layout) = 0;
};
