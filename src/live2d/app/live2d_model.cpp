/*
 * Loads a Live2D model from its settings file and animates it frame by frame. Load reads the
 * files, and the first SetMotion after it lets Update run. Update restores the saved parameters,
 * plays the main motion queue or picks the next motion, saves, and then lays expressions, gaze,
 * breath, physics, lip sync and pose on top before the model is computed. A one-shot group can
 * play over the base group, which returns when it ends. Motion and expression starts both write
 * the lip fields, so the later start decides how the mouth moves.
 */
#include "live2d/app/live2d_model.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "app/settings/main_settings.h"
#include "device/texture/texture_settings.h"
#include "live2d/app/live2d_manager.h"
#include "live2d/context/model_context.h"
#include "live2d/framework/l2d_expression_motion.h"
#include "live2d/framework/l2d_eye_blink.h"
#include "live2d/framework/l2d_model_matrix.h"
#include "live2d/framework/l2d_motion_manager.h"
#include "live2d/framework/l2d_physics.h"
#include "live2d/framework/l2d_pose.h"
#include "live2d/framework/l2d_random.h"
#include "live2d/framework/l2d_target_point.h"
#include "live2d/framework/platform_manager.h"
#include "live2d/live2d.h"
#include "live2d/model/alive2d_model.h"
#include "live2d/motion/amotion.h"
#include "live2d/settings/model_setting_json.h"

using live2d::framework::L2DMotionManager;

namespace {

constexpr int kReturnFadeIn = 500;        // ms of the base group's fade-in after a one-shot group
constexpr double kBreathPeriod = 3.2345;  // seconds
// The last expression layer: each layer up to it has a slot in the layer lists.
constexpr int kLastExpressionLayer = 1023;

// The key of a preloaded motion: group "idle" and index 2 give "idle_2". Preloading and starting
// have to build it the same way, or the start would not find the motion.
std::string motion_key(const std::string& group, int index) { return group + "_" + std::to_string(index); }

}  // namespace

CLive2DModel::CLive2DModel() { live2dModelList().push_back(this); }

CLive2DModel::~CLive2DModel() {
  std::vector<CLive2DModel*>& list = live2dModelList();
  const auto found = std::find(list.begin(), list.end(), this);
  // live2d_clear_models deletes the front of the list until it is empty and relies on this removal
  // to end.
  if (found != list.end()) list.erase(found);
}

// The folder already ends with its separator, so the name is simply appended. Folder "a/b/" and
// name "m/x.mtn" give "a\b\m\x.mtn".
std::string CLive2DModel::file_path(const std::string& name) const {
  std::string joined = folder_ + name;
  std::replace(joined.begin(), joined.end(), '/', '\\');
  return joined;
}

// Milliseconds on the Live2D clock since the model's start time; breath and the pauses between
// motions are measured with it.
std::int64_t CLive2DModel::model_time() const { return live2d::userTimeNow() - start_time_; }

bool CLive2DModel::Load(const char* path, int mip_levels) {
  initialized_ = false;
  // Holds Update back until SetMotion has chosen a motion, so a half-loaded model is not animated.
  updating_ = true;
  path_ = path ? path : "";
  std::unique_ptr<ModelSettingJson> settings;
  const bool read = live2d::framework::with_file_bytes(path_.c_str(), [&](const unsigned char* bytes, int size) {
    settings = std::make_unique<ModelSettingJson>(bytes, size);
  });
  if (!read || !settings) return false;
  settings_ = std::move(settings);
  const std::size_t slash = path_.find_last_of("\\/");
  // The separator stays in the folder: "chara/a/a.json" gives "chara/a/", and a bare file name
  // gives an empty folder.
  folder_ = slash == std::string::npos ? "" : path_.substr(0, slash + 1);
  copy_mip_levels_ = mip_levels;

  // The texture loader takes its mip levels from this global, so it is changed for the model's
  // textures and put back before the failure return below.
  const int saved_levels = TextureMipLevels;
  TextureMipLevels = sorvane::settings::MainSettingValues().Get("MipMap") != 0 ? mip_levels : 1;
  const std::string model_file = settings_->model_file();
  if (!model_file.empty()) {
    loadModelData(file_path(model_file).c_str());
    if (model_)
      for (int i = 0; i < settings_->texture_count(); ++i)
        loadTexture(i, file_path(settings_->texture_file(i)).c_str());
  }
  TextureMipLevels = saved_levels;
  if (!model_) {
    // A settings file that names no model (a damaged one reads as empty) is a failed load too, and
    // says so as one whose model data cannot be read.
    if (model_file.empty()) log("Error : Failed to loadModelData().");
    return false;
  }

  // An expression plays on the layer of its "parts_index"; without one of its own (missing or
  // negative) it plays on layer 0. A layer no model could mean is held to the last the lists keep.
  for (int i = 0; i < settings_->expression_count(); ++i) {
    const std::string name = settings_->expression_name(i);
    loadExpression(name.c_str(), file_path(settings_->expression_file(i)).c_str());
    int layer = std::max(settings_->expression_layer(i), 0);
    if (layer > kLastExpressionLayer) {
      log(("Warning : expression \"" + name + "\" has the parts_index " + std::to_string(layer) +
           "; it plays on layer " + std::to_string(kLastExpressionLayer) + ".")
              .c_str());
      layer = kLastExpressionLayer;
    }
    expression_layers_[name] = layer;
  }
  if (const std::string physics = settings_->physics_file(); !physics.empty()) {
    loadPhysics(file_path(physics).c_str());
    // Breathing comes with physics: a model whose settings name no physics file does not get it
    // here.
    breath_ = true;
  }
  if (const std::string pose = settings_->pose_file(); !pose.empty()) loadPose(file_path(pose).c_str());
  if (!eye_blink_) eye_blink_ = new live2d::framework::L2DEyeBlink();
  std::map<std::string, float> layout;
  settings_->layout(layout);
  if (model_matrix_) model_matrix_->setupLayout(layout);
  for (int i = 0; i < settings_->init_param_count(); ++i)
    model_->setParamFloat(settings_->init_param_id(i).c_str(), settings_->init_param_value(i), 1);
  for (int i = 0; i < settings_->init_parts_visible_count(); ++i)
    model_->setPartsOpacity(settings_->init_parts_visible_id(i).c_str(), settings_->init_parts_visible_value(i));
  // Update begins each frame with loadParam, so initial values that were not saved would be gone
  // on the first frame.
  model_->saveParam();
  return true;
}

// The copy goes from this model into m, which loads the same settings file and then takes over
// placement, gaze target, lip values and alpha. When m cannot load, false is returned and none of
// those are copied.
bool CLive2DModel::CopyFrom(CLive2DModel& m) {
  if (!m.Load(path_.c_str(), copy_mip_levels_)) return false;
  m.target_point_->set(target_point_->target_x(), target_point_->target_y());
  m.breath_ = breath_;
  m.origin_x = origin_x;
  m.origin_y = origin_y;
  m.x = x;
  m.y = y;
  m.scale_x = scale_x;
  m.scale_y = scale_y;
  m.rotation = rotation;
  m.lip_sync_ = lip_sync_;
  m.lip_parameter_ = lip_parameter_;
  m.lip_offset_ = lip_offset_;
  m.lip_weight_ = lip_weight_;
  m.lip_scale_ = lip_scale_;
  m.lip_sync_value_ = lip_sync_value_;
  m.alpha_ = alpha_;
  // With the same start time both models have the same model_time, so their breathing stays in
  // phase.
  m.start_time_ = start_time_;
  if (!one_shot_group_.empty()) {
    // Type 2 makes the group the base group of m, also when it plays here as a one-shot group.
    m.SetMotion(one_shot_group_, 2);
  } else if (!base_group_.empty()) {
    m.SetMotion(base_group_, 2);
  } else {
    log(("\x8c\x78\x8d\x90\x81\x46\x95\xa1\x90\xbb\x82\xb5\x82\xbd\x83\x82\x83\x66\x83\x8b\x82\xc9\x83\x82\x81\x5b"
         "\x83\x56\x83\x87\x83\x93\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x81\x42" +
         path_)
            .c_str());
  }
  // Of the expression layers, layer 0 alone is carried over.
  if (!expression_names_.empty() && !expression_names_[0].empty()) m.SetExpression(expression_names_[0]);
  return true;
}

void CLive2DModel::PreloadMotionGroup(const std::string& group) {
  if (!settings_) return;
  const int count = settings_->motion_count(group);
  for (int i = 0; i < count; ++i) {
    const std::string key = motion_key(group, i);
    // Motions already held under their key are kept, so preloading a group again loads just what
    // is missing.
    if (!motion(key)) loadMotion(key.c_str(), file_path(settings_->motion_file(group, i)).c_str());
  }
}

// Returns what the queue gives for the started motion, or -1 when nothing starts: a missing model,
// an index out of range, a refused priority or an unreadable file. A negative fade_in takes the
// settings' value.
int CLive2DModel::StartMotion(const std::string& group, int index, int priority, int fade_in) {
  if (!settings_ || !model_ || index < 0 || index >= settings_->motion_count(group)) return -1;
  L2DMotionManager& manager = *main_motion_manager_;
  // Priority -1 means automatic: one above the last start, at most the forced priority.
  const int d = priority == -1 ? std::min(last_priority_ + 1, L2DMotionManager::kPriorityForce) : priority;
  int reserved = manager.reserved_priority();
  // A forced start always reserves; a higher one reserves its own priority; an automatic one that
  // is not higher forces; a given one that is not higher is refused.
  const bool forced = d == L2DMotionManager::kPriorityForce;
  // With nothing reserved and a motion of priority 1 playing, a given priority of 2 passes, while
  // another 1 is refused.
  if (!forced && d > reserved && d > manager.current_priority()) {
    reserved = d;
  } else if (!forced && priority != -1) {
    return -1;
  } else {
    reserved = L2DMotionManager::kPriorityForce;
  }
  const std::string key = motion_key(group, index);
  live2d::AMotion* motion = motions_[key];
  // A motion that was not preloaded is loaded without a key and handed to the queue as owned; one
  // found under its key stays with the model.
  const bool owned = motion == nullptr;
  if (!motion) motion = loadMotion(nullptr, file_path(settings_->motion_file(group, index)).c_str());
  if (!motion) {
    // Gives the reservation back, since a motion that failed to load would otherwise go on
    // blocking lower starts.
    manager.set_reserved_priority(0);
    return -1;
  }
  motion->fade_in_ms = fade_in >= 0 ? fade_in : settings_->motion_fade_in(group, index);
  motion->fade_out_ms = settings_->motion_fade_out(group, index);
  lip_parameter_ = settings_->motion_lip_id(group, index);
  lip_offset_ = settings_->motion_lip_offset(group, index);
  lip_weight_ = settings_->motion_lip_weight(group, index);
  lip_scale_ = settings_->motion_lip_scale(group, index);
  // A motion with lip weight 0 turns lip sync off, even if an expression had turned it on.
  lip_sync_ = lip_weight_ != 0;
  lip_sync_value_ = 0;
  last_priority_ = d;
  if (d == reserved) reserved = 0;
  manager.set_reserved_priority(reserved);
  manager.set_current_priority(d);
  return manager.startMotion(motion, owned);
}

int CLive2DModel::StartRandomMotion(const std::string& group, int priority, int fade_in) {
  const int count = settings_ ? settings_->motion_count(group) : 0;
  // Returns before the remainder below, which would divide by zero for an empty group.
  if (count == 0) return -1;
  return StartMotion(group, live2d::framework::random_int() % count, priority, fade_in);
}

// Type 1 plays the group once over the base group, which is kept for later. Any other type
// replaces the base group and ends a one-shot one: 2 plays its motions in order, 3 begins with a
// random one. A held sequence is let go in either case.
int CLive2DModel::SetMotion(const std::string& name, int type) {
  if (type == 1) {
    one_shot_group_ = name;
  } else {
    one_shot_group_.clear();
    base_group_ = name;
    base_mode_ = type;
  }
  held_ = false;
  motion_index_ = 0;
  PreloadMotionGroup(name);
  // First motion since Load: whatever the queue still plays is stopped, and from here on Update
  // animates the model.
  if (updating_) {
    main_motion_manager_->stopAllMotions();
    initialized_ = true;
    updating_ = false;
  }
  int index = 0;
  if (type == 3) {
    const int count = settings_ ? settings_->motion_count(name) : 0;
    if (count == 0) return -1;
    index = live2d::framework::random_int() % count;
  }
  return StartMotion(name, index, -1, -1);
}

L2DMotionManager* CLive2DModel::LayerMotionManager(int layer) {
  if (layer < 0) layer = 0;
  // The list grows with null entries and a manager is made when its layer is first asked for:
  // layer 5 on an empty list gives six slots and one manager. Negative layers count as 0.
  if (layer_motion_managers_.size() < static_cast<std::size_t>(layer) + 1)
    layer_motion_managers_.resize(static_cast<std::size_t>(layer) + 1, nullptr);
  L2DMotionManager*& entry = layer_motion_managers_[static_cast<std::size_t>(layer)];
  if (!entry) entry = new L2DMotionManager();
  return entry;
}

// The result says whether the expression turned lip sync on, not whether it plays: an expression
// without lip settings starts and still returns false.
bool CLive2DModel::SetExpression(const std::string& name) {
  const auto layer_of = expression_layers_.find(name);
  const int layer = layer_of == expression_layers_.end() ? 0 : std::max(layer_of->second, 0);
  current_expression_layer_ = layer;
  if (expression_names_.size() < static_cast<std::size_t>(layer) + 1)
    expression_names_.resize(static_cast<std::size_t>(layer) + 1);
  // Stored before the lookup, so an unknown name is recorded too. An empty one makes Update skip
  // the layer.
  expression_names_[static_cast<std::size_t>(layer)] = name;
  live2d::framework::L2DExpressionMotion* found = expression(name);
  if (!found) return false;
  LayerMotionManager(layer)->startMotion(found, false);
  int i = 0;
  for (const auto& entry : expressions_) {
    if (entry.first == name) break;
    ++i;
  }
  if (!settings_ || !settings_->has_expression_lip_id(i) || !settings_->has_expression_lip_weight(i)) return false;
  lip_parameter_ = settings_->expression_lip_id(i);
  // An offset of -1 makes Update use 1 minus the lip weight instead.
  lip_offset_ = settings_->has_expression_lip_offset(i) ? settings_->expression_lip_offset(i) : -1;
  lip_weight_ = settings_->expression_lip_weight(i);
  lip_scale_ = settings_->has_expression_lip_scale(i) ? settings_->expression_lip_scale(i) : 1;
  lip_sync_ = lip_weight_ != 0;
  return lip_sync_;
}

std::string CLive2DModel::MotionMemo(const std::string& name) const {
  if (!settings_) return {};
  // An empty name falls back to the one-shot group, then to the base group; the memo is that of
  // the group's first motion.
  const std::string group = !name.empty() ? name : !one_shot_group_.empty() ? one_shot_group_ : base_group_;
  if (group.empty()) return {};
  return settings_->motion_memo(group, 0);
}

// False when the frame plays no new motion (a pause, a held sequence): the frame then goes on as if
// the main queue still played.
bool CLive2DModel::pick_next_motion() {
  const bool one_shot = !one_shot_group_.empty();
  const std::string& group = one_shot ? one_shot_group_ : base_group_;
  // A one-shot group without motions (a name the settings do not have) ends at once like one
  // played through, so that the base group comes back; an empty base group plays nothing, and
  // the face stays as it is, without blinking.
  if (!settings_) return false;
  if (!one_shot && settings_->motion_count(group) == 0) return true;
  if (!one_shot && held_) return false;
  int jump = -1;
  int delay = 0;
  if (one_shot) {
    jump = settings_->motion_jump_index(group, motion_index_);
    // A one-shot group may jump forwards only, which makes sure that it ends. At motion 2 a jump
    // to 1 is dropped and motion 3 follows.
    if (jump <= motion_index_) jump = -1;
    delay = std::max(settings_->motion_end_delay(group, motion_index_), 0);
  } else if (base_mode_ == 2) {
    jump = settings_->motion_jump_index(group, motion_index_);
    delay = settings_->motion_end_delay(group, motion_index_);
    if (delay < 0) {
      // A negative delay stops the sequence after this motion until SetMotion clears the mark.
      held_ = true;
      return false;
    }
  }
  if (delay > 0) {
    const std::int64_t e = model_time();
    // The first call sets the deadline and later frames wait for it; 0 means that no pause runs.
    // At 4000 ms a delay of 500 gives 4500, and the next motion starts on the first frame at or
    // after that.
    if (pause_deadline_ == 0) pause_deadline_ = e + delay;
    if (e < pause_deadline_) return false;
    pause_deadline_ = 0;
  }
  motion_index_ = jump >= 0 ? jump : motion_index_ + 1;
  int fade_in = -1;
  if (one_shot) {
    if (motion_index_ < settings_->motion_count(one_shot_group_)) {
      StartMotion(one_shot_group_, motion_index_, 1, -1);
      return true;
    }
    // The one-shot group has played through. The base group comes back from its beginning, with
    // the longer-lived fade-in given above instead of the one in the settings.
    one_shot_group_.clear();
    motion_index_ = 0;
    fade_in = kReturnFadeIn;
  }
  if (base_mode_ == 2) {
    const int count = settings_->motion_count(base_group_);
    // Wraps the sequence: in a group of three, index 3 becomes 0. A jump past the end is brought
    // into range the same way, so 7 becomes 1.
    motion_index_ = count == 0 ? 0 : motion_index_ % count;
    StartMotion(base_group_, motion_index_, 1, fade_in);
  } else {
    StartRandomMotion(base_group_, 1, fade_in);
  }
  return true;
}

void CLive2DModel::Update() {
  if (!initialized_ || updating_ || !model_) return;
  target_point_->update();
  drag_x_ = target_point_->x();
  drag_y_ = target_point_->y();
  // Returns to the values saved after the last motion step, so that what the previous frame laid
  // on top does not add up.
  model_->loadParam();
  // When a new motion was picked, this frame just saves the restored values; the motion moves the
  // parameters from the next frame on.
  if (main_motion_manager_->isFinished() && pick_next_motion()) {
    model_->saveParam();
  } else {
    const bool updated = main_motion_manager_->updateParam(*model_);
    // The following motion is started with priority 1, which StartMotion refuses unless the
    // current priority has dropped to 0.
    if (main_motion_manager_->isFinished()) main_motion_manager_->set_current_priority(0);
    // Saved before blinking, expressions and gaze, which are applied afresh each frame and must
    // not enter the saved values.
    model_->saveParam();
    // Blinking is left to the motion while it moves the parameters.
    if (!updated) eye_blink_->updateParam(*model_);
  }
  for (std::size_t i = 0; i < layer_motion_managers_.size(); ++i) {
    if (i >= expression_names_.size() || expression_names_[i].empty()) continue;
    L2DMotionManager* manager = LayerMotionManager(static_cast<int>(i));
    manager->updateParam(*model_);
    if (manager->isFinished()) manager->set_current_priority(0);
  }
  // Gaze reaches at most 0.4 of each range. Fully to the right and up, dx and dy are 0.4: the head
  // angles get 12 and 12, the tilt 0.4 × 0.4 × -30 = -4.8, the body 4 and the eyes 0.4.
  const float dx = std::clamp(drag_x_, -1.0f, 1.0f) * 0.4f;
  const float dy = std::clamp(drag_y_, -1.0f, 1.0f) * 0.4f;
  model_->addToParamFloat("PARAM_ANGLE_X", dx * 30, 1);
  model_->addToParamFloat("PARAM_ANGLE_Y", dy * 30, 1);
  model_->addToParamFloat("PARAM_ANGLE_Z", dx * dy * -30, 1);
  model_->addToParamFloat("PARAM_BODY_ANGLE_X", dx * 10, 1);
  model_->addToParamFloat("PARAM_EYE_BALL_X", dx, 1);
  model_->addToParamFloat("PARAM_EYE_BALL_Y", dy, 1);
  if (breath_) {
    // Swings between 0 and 1: 0.5 at time 0, 1 after a quarter period of about 809 ms, then down
    // through 0.5 to 0.
    const double t = static_cast<double>(model_time());
    model_->setParamFloat("PARAM_BREATH",
                          static_cast<float>(0.5 + 0.5 * std::sin(t / 1000 * 2 * 3.14159 / kBreathPeriod)), 1);
  }
  // Runs after gaze and breath, so that physics can react to this frame's values.
  if (physics_) physics_->updateParam(*model_);
  if (lip_sync_) {
    const std::string parameter = lip_parameter_.empty() ? "PARAM_MOUTH_OPEN_Y" : lip_parameter_;
    // Mixes the voice level with the mouth value reached so far. With weight 0.8, offset -1, level
    // 0.5, scale 2 and a mouth value of 1, o is 0.2 and v is 0.4 + 0.2 × 1 / 2 = 0.5, written back
    // as 1. The clamp keeps the result within plus or minus the scale.
    const float m = model_->getParamFloat(parameter.c_str());
    const float o = lip_offset_ < 0 ? 1 - lip_weight_ : lip_offset_;
    // A lip scale of 0 (a range of nothing, or a scale that is not a number in the file) holds the
    // parameter at 0 rather than dividing by it.
    const float v = lip_scale_ == 0 ? 0 : std::clamp(lip_weight_ * lip_sync_value_ + o * m / lip_scale_, -1.0f, 1.0f);
    model_->setParamFloat(parameter.c_str(), v * lip_scale_, 1);
  }
  if (pose_) pose_->updateParam(*model_);
  // Last, since it computes the model from the parameters set above; a change made after it would
  // show one frame late at best.
  model_->update();
}
