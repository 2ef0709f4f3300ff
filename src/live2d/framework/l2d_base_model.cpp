/*
 * Creates, replaces and destroys the parts of one model, and answers name lookups and hit tests on
 * it. The constructor makes the parts that must exist from the start, while model data, matrix,
 * pose and physics stay null until their load call. Motion, expression, pose and physics files go
 * through with_file_bytes to a parser, and the result lands in a member or in a map that owns it.
 * loadModelData builds the matrix that hitTest later inverts, to compare a view point with the
 * rectangle from getHitAreaRect.
 */
#include "live2d/framework/l2d_base_model.h"

#include <algorithm>
#include <cstddef>

#include "device/texture/d3d_texture.h"
#include "live2d/framework/l2d_expression_motion.h"
#include "live2d/framework/l2d_eye_blink.h"
#include "live2d/framework/l2d_model_matrix.h"
#include "live2d/framework/l2d_motion_manager.h"
#include "live2d/framework/l2d_physics.h"
#include "live2d/framework/l2d_pose.h"
#include "live2d/framework/l2d_target_point.h"
#include "live2d/framework/l2d_texture_desc.h"
#include "live2d/framework/platform_manager.h"
#include "live2d/live2d.h"
#include "live2d/model/alive2d_model.h"
#include "live2d/motion/live2d_motion.h"
#include "live2d/ut_debug.h"

namespace live2d::framework {
namespace {

// Floats of one transformed vertex record (x, y, z, u, 1 − v).
constexpr int kFloatsPerPoint = 5;

// Looks up without inserting, which operator[] would do; a missing name gives null, so the mapped
// type must be a pointer.
template <class Map>
auto find_in(const Map& map, const std::string& name) -> typename Map::mapped_type {
  const auto found = map.find(name);
  return found == map.end() ? nullptr : found->second;
}

// Stores `value` under `name`, deleting what was stored there.
template <class Map>
void replace_in(Map& map, const char* name, typename Map::mapped_type value) {
  // A new name gets a null slot here, so the delete below does nothing for it. The value must not
  // be the object already stored, or the slot would keep a deleted pointer.
  auto& slot = map[name];
  delete slot;
  slot = value;
}

}  // namespace

L2DBaseModel::L2DBaseModel()
    : main_motion_manager_(new L2DMotionManager()),
      eye_blink_(new L2DEyeBlink()),
      target_point_(new L2DTargetPoint()),
      start_time_(userTimeNow()) {}

L2DBaseModel::~L2DBaseModel() {
  delete model_;
  delete physics_;
  delete model_matrix_;
  delete pose_;
  delete eye_blink_;
  delete target_point_;
  releaseTextures();
  // This makes a fresh, empty main queue after deleting the old one, so the manager can only be
  // deleted further down, once the motions are gone.
  releaseMotions();
  releaseExpressions();
  delete main_motion_manager_;
  for (D3DTexture* texture : textures_) texture->Release();
}

void L2DBaseModel::log(const char* text) {
  if (IPlatformManager* manager = platform_manager()) {
    manager->log(text);
  } else {
    // The text goes in as an argument, not as the format, because a logged path may contain
    // percent signs.
    UtDebug::println("%s", text);
  }
}

void L2DBaseModel::setDrag(float x, float y) { target_point_->set(x, y); }

void L2DBaseModel::setAccel(float x, float y, float z) {
  accel_x_ = x;
  accel_y_ = y;
  accel_z_ = z;
}

// Only the descriptions go. The references in textures_ stay until the destructor releases them,
// so texture_count() does not change.
void L2DBaseModel::releaseTextures() {
  for (L2DTextureDesc* desc : texture_descs_) delete desc;
  texture_descs_.clear();
}

void L2DBaseModel::releaseMotions() {
  // The queue may still play the motions deleted here: it goes with them.
  delete main_motion_manager_;
  main_motion_manager_ = new L2DMotionManager();
  for (auto& [name, motion] : motions_) delete motion;
  motions_.clear();
}

void L2DBaseModel::releaseExpressions() {
  // The layer queues go first, since they may still refer to the expressions deleted below.
  for (L2DMotionManager* manager : layer_motion_managers_) delete manager;
  layer_motion_managers_.clear();
  for (auto& [name, expression] : expressions_) delete expression;
  expressions_.clear();
}

void L2DBaseModel::loadModelData(const char* path) {
  if (debug_) {
    log("Load model : ");
    log(path);
  }
  delete model_matrix_;
  // The failure path below returns without making a matrix, so the pointer must be null by then
  // for hitTest and the destructor.
  model_matrix_ = nullptr;
  delete model_;
  IPlatformManager* manager = platform_manager();
  model_ = manager ? manager->load_model(path) : nullptr;
  if (model_) model_->saveParam();
  // A model returned while getError() is non-zero stays in model_, but without a matrix, so
  // hitTest answers false for it.
  if (getError() != 0 || !model_) {
    log("Error : Failed to loadModelData().");
    return;
  }
  const float width = model_->getCanvasWidth();
  const float height = model_->getCanvasHeight();
  model_matrix_ = new L2DModelMatrix(width, height);
  model_matrix_->set_width(2);
  float* m = model_matrix_->get_array();
  // Half the scaled canvas is taken off each axis. A 2000 by 3000 canvas gets m[0] = 0.001 and
  // m[5] = -0.001, so the shifts are -1 and 1.5, and canvas y from 0 to 3000 runs from 1.5 down to
  // -1.5.
  m[12] = -width * m[0] / 2;
  m[13] = -height * m[5] / 2;
}

void L2DBaseModel::loadTexture(int number, const char* path) {
  D3DTexture* texture = FindTexture(path, true);
  if (texture) {
    // A texture found already loaded gets a reference of its own here, because the destructor
    // calls Release once for each entry of textures_.
    texture->AddRef();
  } else if (FAILED(LoadTexture(path, &texture, false, D3DFMT_UNKNOWN, D3DPOOL_MANAGED)) || !texture) {
    log("Error : Failed to loadTexture().");
    return;
  }
  IPlatformManager* manager = platform_manager();
  texture_descs_.push_back(manager ? manager->load_texture(model_, number, path) : nullptr);
  textures_.push_back(texture);
}

AMotion* L2DBaseModel::loadMotion(const char* name, const char* path) {
  AMotion* motion = nullptr;
  with_file_bytes(path, [&](const unsigned char* bytes, int size) { motion = Live2DMotion::loadMotion(bytes, size); });
  if (motion && name) replace_in(motions_, name, motion);
  return motion;
}

void L2DBaseModel::loadExpression(const char* name, const char* path) {
  // The old expression goes before the file is read, so a failed read leaves nothing under this
  // name.
  if (const auto stored = expressions_.find(name); stored != expressions_.end()) {
    delete stored->second;
    expressions_.erase(stored);
  }
  with_file_bytes(path, [&](const unsigned char* bytes, int size) {
    replace_in(expressions_, name, L2DExpressionMotion::loadJson(bytes, size));
  });
}

void L2DBaseModel::loadPose(const char* path) {
  with_file_bytes(path, [&](const unsigned char* bytes, int size) {
    // The old pose is deleted only inside the callback; if the file gives no bytes and the
    // callback is not run, it stays in use. loadPhysics works the same way.
    delete pose_;
    pose_ = L2DPose::load(bytes, size);
  });
}

void L2DBaseModel::loadPhysics(const char* path) {
  with_file_bytes(path, [&](const unsigned char* bytes, int size) {
    delete physics_;
    physics_ = L2DPhysics::load(bytes, size);
  });
}

bool L2DBaseModel::getHitAreaRect(const char* id, float* left, float* top, float* right, float* bottom) {
  if (!model_) return false;
  const int index = model_->draw_data_index(id);
  if (index < 0) return false;
  int count = 0;
  const float* points = model_->transformed_points(index, &count);
  *left = model_->getCanvasWidth();
  *right = 0;
  *top = model_->getCanvasHeight();
  *bottom = 0;
  for (int i = 0; points && i < count; ++i) {
    const std::size_t at = static_cast<std::size_t>(i) * kFloatsPerPoint;
    const float x = points[at];
    const float y = points[at + 1];
    *left = std::min(*left, x);
    *right = std::max(*right, x);
    *top = std::min(*top, y);
    *bottom = std::max(*bottom, y);
  }
  return true;
}

bool L2DBaseModel::hitTest(const char* id, float x, float y) {
  float left = 0, top = 0, right = 0, bottom = 0;
  if (!model_matrix_ || !getHitAreaRect(id, &left, &top, &right, &bottom)) return false;
  const float* m = model_matrix_->get_array();
  // A model of scale 0 is nowhere on the screen.
  if (m[0] == 0 || m[5] == 0) return false;
  // Undoes the scale and shift only, which is enough while the matrix holds no rotation. With a
  // scale of 0.001 and -0.001 and shifts of -1 and 1.5, the view point (0.5, 0.5) becomes canvas
  // point (1500, 1000).
  const float model_x = (x - m[12]) / m[0];
  const float model_y = (y - m[13]) / m[5];
  return left <= model_x && model_x <= right && top <= model_y && model_y <= bottom;
}

AMotion* L2DBaseModel::motion(const std::string& name) const { return find_in(motions_, name); }

L2DExpressionMotion* L2DBaseModel::expression(const std::string& name) const { return find_in(expressions_, name); }

}  // namespace live2d::framework
