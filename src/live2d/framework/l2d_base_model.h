// L2DBaseModel: one Live2D model with everything that animates it — its model data, textures,
// motion managers (the main one and one per expression layer), eye blink, gaze target point, pose,
// physics, the loaded motions and expressions — and the model matrix that places it. Each piece is
// loaded from its file through the installed platform manager. The program's model class derives
// from it and drives the update.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class D3DTexture;

namespace live2d {
class ALive2DModel;
class AMotion;
}  // namespace live2d

namespace live2d::framework {

class L2DExpressionMotion;
class L2DEyeBlink;
class L2DModelMatrix;
class L2DMotionManager;
class L2DPhysics;
class L2DPose;
class L2DTargetPoint;
class L2DTextureDesc;

class L2DBaseModel {
 public:
  L2DBaseModel();
  virtual ~L2DBaseModel();
  L2DBaseModel(const L2DBaseModel&) = delete;
  L2DBaseModel& operator=(const L2DBaseModel&) = delete;

  // The gaze target (the target point's target).
  virtual void setDrag(float x, float y);
  virtual void setAccel(float x, float y, float z);
  virtual void releaseTextures();
  // Stops the main queue (a new, empty one takes its place) and deletes every loaded motion.
  virtual void releaseMotions();
  // Deletes every layer's queue and every loaded expression.
  virtual void releaseExpressions();
  virtual bool isInitialized() { return initialized_; }
  virtual void setInitialized(bool value) { initialized_ = value; }
  virtual bool isUpdating() { return updating_; }
  virtual void setUpdating(bool value) { updating_ = value; }
  virtual void setAlpha(float value) { alpha_ = value; }
  virtual float getAlpha() { return alpha_; }
  // Loads the model data and places its canvas two units wide, centred at the origin; on failure
  // logs "Error : Failed to loadModelData()." and makes no model matrix.
  virtual void loadModelData(const char* path);
  // Binds the shared texture of `path` (loaded when not yet) as texture `number`, holding one
  // reference; logs "Error : Failed to loadTexture()." when it can be neither found nor loaded.
  virtual void loadTexture(int number, const char* path);
  // The motion of the file, stored under `name` (replacing one of that name) when a name is given,
  // else only handed back (the caller then owns it); null when the file cannot be read.
  virtual AMotion* loadMotion(const char* name, const char* path);
  virtual void loadExpression(const char* name, const char* path);
  virtual void loadPose(const char* path);
  virtual void loadPhysics(const char* path);
  // The bounding rectangle, in canvas units, of the draw data's points as last updated; false when
  // the model has no such draw data. No points give left = canvas width > right = 0.
  virtual bool getHitAreaRect(const char* id, float* left, float* top, float* right, float* bottom);
  // Whether the point (view units, through the model matrix) lies in the draw data's rectangle.
  virtual bool hitTest(const char* id, float x, float y);

  ALive2DModel* live2d_model() { return model_; }
  L2DModelMatrix* model_matrix() { return model_matrix_; }
  L2DMotionManager* main_motion_manager() { return main_motion_manager_; }
  std::vector<L2DMotionManager*>& layer_motion_managers() { return layer_motion_managers_; }
  L2DEyeBlink* eye_blink() { return eye_blink_; }
  L2DPhysics* physics() { return physics_; }
  L2DPose* pose() { return pose_; }
  L2DTargetPoint* target_point() { return target_point_; }
  // The stored motion or expression of that name, or null.
  AMotion* motion(const std::string& name) const;
  L2DExpressionMotion* expression(const std::string& name) const;
  std::map<std::string, int>& expression_layers() { return expression_layers_; }
  int texture_count() const { return static_cast<int>(textures_.size()); }
  std::int64_t start_time() const { return start_time_; }
  void set_debug(bool on) { debug_ = on; }

 protected:
  // Writes a line through the platform manager's log.
  static void log(const char* text);

  ALive2DModel* model_ = nullptr;
  std::vector<L2DTextureDesc*> texture_descs_;
  std::vector<D3DTexture*> textures_;
  L2DMotionManager* main_motion_manager_;
  std::vector<L2DMotionManager*> layer_motion_managers_;
  L2DEyeBlink* eye_blink_;
  L2DModelMatrix* model_matrix_ = nullptr;
  L2DPhysics* physics_ = nullptr;
  L2DPose* pose_ = nullptr;
  L2DTargetPoint* target_point_;
  std::map<std::string, AMotion*> motions_;
  std::map<std::string, L2DExpressionMotion*> expressions_;
  std::map<std::string, int> expression_layers_;
  std::int64_t start_time_;
  bool initialized_ = false;
  bool updating_ = false;
  float alpha_ = 1;
  bool lip_sync_ = false;
  float lip_sync_value_ = 0;
  float drag_x_ = 0;
  float drag_y_ = 0;
  float accel_x_ = 0;
  float accel_y_ = 0;
  float accel_z_ = 0;
  bool debug_ = false;
};

}  // namespace live2d::framework
