/*
 * Answers each query by walking from the document root through a list or group name, an index and
 * a key, then converting the value found there. The path functions (entry, expression_key,
 * motion_key) are shared, so a has_ query and its getter look at the same place. The tested_
 * helpers check for presence first and apply a default chosen per key, while text_of and number_of
 * convert without a test. The parsed document is the only state, and nothing is cached between
 * calls.
 */
#include "live2d/settings/model_setting_json.h"

#include "live2d/framework/json_document.h"

using live2d::Value;
using live2d::framework::is_present;

namespace {

// Copies the text, so the answer does not depend on how long the document lives.
std::string text_of(Value& value) { return value.c_str(); }

// The text of a key tested for first: `absent` when missing or null.
std::string tested_text(Value& value) { return is_present(value) ? text_of(value) : std::string(); }

// Two fallbacks, because a key left out and a key of the wrong type can mean different things:
// `absent` is returned without converting, `other` is handed to the conversion. For lip_scale they
// are 1 and 0.
float tested_number(Value& value, float absent, float other) {
  return is_present(value) ? static_cast<float>(value.to_double(other)) : absent;
}

int tested_int(Value& value, int absent, int other) { return is_present(value) ? value.to_int(other) : absent; }

// Makes no presence test, so a caller cannot tell a fallback 0 from a 0 written in the file.
float number_of(Value& value) { return static_cast<float>(value.to_double(0)); }

// A missing or null list counts as 0, so a loop up to the count does nothing.
int tested_size(Value& value) { return is_present(value) ? value.size() : 0; }

}  // namespace

// The parsed document belongs to this object through a plain pointer that the destructor deletes,
// which is why the class cannot be copied.
ModelSettingJson::ModelSettingJson(const void* bytes, int size)
    : json_(live2d::Json::parse(static_cast<const char*>(bytes), size)) {}

ModelSettingJson::~ModelSettingJson() { delete json_; }

// Every path starts here, so how an unreadable document answers is settled in one call.
Value& ModelSettingJson::root() { return live2d::framework::document_root(json_); }

// The index is passed on unchecked; callers are expected to stay below the matching count.
// entry("hit_areas", 2)["id"] reads the id of the third hit area.
Value& ModelSettingJson::entry(const char* list, int index) { return root()[list][index]; }

Value& ModelSettingJson::expression_key(int index, const char* key) { return entry("expressions", index)[key]; }

// "motions" maps a group name to a list of objects, so group "idle", index 1 and key "file" read
// the file of that group's second motion. The name is wrapped in a temporary LDString that lasts
// until the lookup is done.
Value& ModelSettingJson::motion_key(const std::string& group, int index, const char* key) {
  return root()["motions"][live2d::LDString(group.c_str())][index][key];
}

std::string ModelSettingJson::model_name() { return tested_text(root()["name"]); }
std::string ModelSettingJson::model_file() { return tested_text(root()["model"]); }
int ModelSettingJson::texture_count() { return tested_size(root()["textures"]); }
// The entries of "textures" are themselves the file names, so no key follows the index, unlike in
// the other lists.
std::string ModelSettingJson::texture_file(int index) { return text_of(entry("textures", index)); }

int ModelSettingJson::init_param_count() { return tested_size(root()["init_param"]); }
float ModelSettingJson::init_param_value(int index) { return number_of(entry("init_param", index)["val"]); }
std::string ModelSettingJson::init_param_id(int index) { return text_of(entry("init_param", index)["id"]); }

int ModelSettingJson::init_parts_visible_count() { return tested_size(root()["init_parts_visible"]); }
// Part opacities use the same "id" and "val" pairs as init_param.
float ModelSettingJson::init_parts_visible_value(int index) {
  return number_of(entry("init_parts_visible", index)["val"]);
}
std::string ModelSettingJson::init_parts_visible_id(int index) {
  return text_of(entry("init_parts_visible", index)["id"]);
}

int ModelSettingJson::hit_area_count() { return tested_size(root()["hit_areas"]); }
std::string ModelSettingJson::hit_area_id(int index) { return text_of(entry("hit_areas", index)["id"]); }
std::string ModelSettingJson::hit_area_name(int index) { return text_of(entry("hit_areas", index)["name"]); }
// The four placement queries have no has_ counterpart and pass 0 as the fallback, for the scales
// as well as the offsets.
float ModelSettingJson::hit_area_offset_x(int index) { return number_of(entry("hit_areas", index)["offset_x"]); }
float ModelSettingJson::hit_area_offset_y(int index) { return number_of(entry("hit_areas", index)["offset_y"]); }
float ModelSettingJson::hit_area_scale_x(int index) { return number_of(entry("hit_areas", index)["scale_x"]); }
float ModelSettingJson::hit_area_scale_y(int index) { return number_of(entry("hit_areas", index)["scale_y"]); }

std::string ModelSettingJson::physics_file() { return tested_text(root()["physics"]); }
std::string ModelSettingJson::pose_file() { return tested_text(root()["pose"]); }

int ModelSettingJson::expression_count() { return tested_size(root()["expressions"]); }
std::string ModelSettingJson::expression_name(int index) { return text_of(expression_key(index, "name")); }
std::string ModelSettingJson::expression_file(int index) { return text_of(expression_key(index, "file")); }
// The fallback is -1 rather than 0, which keeps it apart from layer index 0.
int ModelSettingJson::expression_layer(int index) { return expression_key(index, "parts_index").to_int(-1); }
bool ModelSettingJson::has_expression_lip_id(int index) { return is_present(expression_key(index, "lip_id")); }
bool ModelSettingJson::has_expression_lip_offset(int index) { return is_present(expression_key(index, "lip_offset")); }
bool ModelSettingJson::has_expression_lip_weight(int index) { return is_present(expression_key(index, "lip_weight")); }
bool ModelSettingJson::has_expression_lip_scale(int index) { return is_present(expression_key(index, "lip_scale")); }
// Gives empty text both for a missing key and for an empty one; has_expression_lip_id tells the
// two apart.
std::string ModelSettingJson::expression_lip_id(int index) { return tested_text(expression_key(index, "lip_id")); }
// Both fallbacks are -1, so a value of the wrong type answers like a missing key. The motion query
// of the same name uses the same pair, as do those for weight and scale; change them together.
float ModelSettingJson::expression_lip_offset(int index) {
  return tested_number(expression_key(index, "lip_offset"), -1, -1);
}
float ModelSettingJson::expression_lip_weight(int index) {
  return tested_number(expression_key(index, "lip_weight"), 0, 0);
}
float ModelSettingJson::expression_lip_scale(int index) {
  return tested_number(expression_key(index, "lip_scale"), 1, 0);
}

// True for a group that is present but has an empty list, for which motion_count gives 0.
bool ModelSettingJson::has_motion_group(const std::string& group) {
  return is_present(root()["motions"][live2d::LDString(group.c_str())]);
}
int ModelSettingJson::motion_count(const std::string& group) {
  return tested_size(root()["motions"][live2d::LDString(group.c_str())]);
}
std::string ModelSettingJson::motion_file(const std::string& group, int index) {
  // An unknown group ends here with empty text, before the index is used. Inside a known group the
  // index is still the caller's to keep in range.
  if (!has_motion_group(group)) return "";
  return text_of(motion_key(group, index, "file"));
}

// This and the has_ queries below tell a value set in the file from a default: without "fade_in",
// motion_fade_in gives 300, just as it does when the file says 300.
bool ModelSettingJson::has_motion_sound(const std::string& group, int index) {
  return is_present(motion_key(group, index, "sound"));
}
bool ModelSettingJson::has_motion_fade_in(const std::string& group, int index) {
  return is_present(motion_key(group, index, "fade_in"));
}
bool ModelSettingJson::has_motion_fade_out(const std::string& group, int index) {
  return is_present(motion_key(group, index, "fade_out"));
}
bool ModelSettingJson::has_motion_jump_index(const std::string& group, int index) {
  return is_present(motion_key(group, index, "jump_index"));
}
bool ModelSettingJson::has_motion_end_delay(const std::string& group, int index) {
  return is_present(motion_key(group, index, "end_delay"));
}
bool ModelSettingJson::has_motion_lip_id(const std::string& group, int index) {
  return is_present(motion_key(group, index, "lip_id"));
}
bool ModelSettingJson::has_motion_lip_offset(const std::string& group, int index) {
  return is_present(motion_key(group, index, "lip_offset"));
}
bool ModelSettingJson::has_motion_lip_weight(const std::string& group, int index) {
  return is_present(motion_key(group, index, "lip_weight"));
}
bool ModelSettingJson::has_motion_lip_scale(const std::string& group, int index) {
  return is_present(motion_key(group, index, "lip_scale"));
}
bool ModelSettingJson::has_motion_memo(const std::string& group, int index) {
  return is_present(motion_key(group, index, "memo"));
}

std::string ModelSettingJson::motion_sound(const std::string& group, int index) {
  return tested_text(motion_key(group, index, "sound"));
}
int ModelSettingJson::motion_fade_in(const std::string& group, int index) {
  // A missing key gives 300, while a written 0 stays 0 and so turns the default off.
  return tested_int(motion_key(group, index, "fade_in"), 300, 0);
}
int ModelSettingJson::motion_fade_out(const std::string& group, int index) {
  return tested_int(motion_key(group, index, "fade_out"), 0, 0);
}
int ModelSettingJson::motion_jump_index(const std::string& group, int index) {
  // A missing key gives -1, which cannot be mistaken for a position in the list.
  return tested_int(motion_key(group, index, "jump_index"), -1, 0);
}
int ModelSettingJson::motion_end_delay(const std::string& group, int index) {
  return tested_int(motion_key(group, index, "end_delay"), 0, 0);
}
std::string ModelSettingJson::motion_lip_id(const std::string& group, int index) {
  return tested_text(motion_key(group, index, "lip_id"));
}
float ModelSettingJson::motion_lip_offset(const std::string& group, int index) {
  return tested_number(motion_key(group, index, "lip_offset"), -1, -1);
}
float ModelSettingJson::motion_lip_weight(const std::string& group, int index) {
  return tested_number(motion_key(group, index, "lip_weight"), 0, 0);
}
float ModelSettingJson::motion_lip_scale(const std::string& group, int index) {
  return tested_number(motion_key(group, index, "lip_scale"), 1, 0);
}
std::string ModelSettingJson::motion_memo(const std::string& group, int index) {
  return tested_text(motion_key(group, index, "memo"));
}

bool ModelSettingJson::layout(std::map<std::string, float>& layout) {
  Value& value = root()["layout"];
  // Also false when the key is missing, so get_map is followed only for a real object.
  if (!value.is_map()) return false;
  for (auto& member : *value.get_map()) {
    Value* item = member.second;
    // A null member is stored as 0 rather than skipped. {"width": 2, "x": null} sets width to 2
    // and x to 0, and leaves other names already in the map alone.
    layout[member.first.c_str()] = item ? static_cast<float>(item->to_double(0)) : 0.0f;
  }
  return true;
}
