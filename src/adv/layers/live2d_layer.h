// CL2DModel: a Live2D model on the scenario screen with its layer name, timed actions and shake.
// CLive2DModel is the face the model runtime shows the scenario: transform, alpha, loading, motions.
// Until that runtime is part of the game no model loads, so model layers are never made; the
// actions are still applied the way a loaded model would take them.
#pragma once

#include <string>

#include "adv/layers/action_subject.h"

class CLive2DModel {
 public:
  virtual ~CLive2DModel() = default;
  // Loads the model settings file (mode 1 for layers, 3 for stands); false without a runtime.
  virtual bool Load(const char* path, int mode);
  virtual bool CopyFrom(const CLive2DModel& other);
  virtual void SetMotion(const std::string& name, int type, bool restart);
  virtual void Draw() {}
  // What the control list asks of a model: whether a motion plays, where its eyes look (a point of
  // the screen in client pixels, or straight ahead), and the screen rectangle of a hit area (false
  // when the model has no area of that name).
  virtual bool IsMotionPlaying() const { return false; }
  virtual void LookAt(float x, float y) {
    (void)x;
    (void)y;
  }
  virtual void LookAhead() {}
  virtual bool HitAreaRect(const std::string& area, float* left, float* top, float* right, float* bottom) const {
    (void)area, (void)left, (void)top, (void)right, (void)bottom;
    return false;
  }
  float GetAlpha() const { return alpha_; }
  void SetAlpha(float alpha) { alpha_ = alpha; }

  float pivot_x = 0.0f, pivot_y = 0.0f;
  float x = 0.0f, y = 0.0f;
  float scale_x = 1.0f, scale_y = 1.0f;
  float rotation = 0.0f;  // radians

 private:
  float alpha_ = 1.0f;
};

class CL2DModel : public CLive2DModel, public ActionSubject {
 public:
  float PositionX() const override { return x; }
  float PositionY() const override { return y; }
  void SetPosition(float px, float py) override {
    x = px;
    y = py;
  }

  bool drawn = false;
  std::string layer_name;

 protected:
  void ApplyAction(LayerAction& a, double p, bool capture) override;
  void SetRowPriority(int priority) override;
  float ShakeOffset(float amplitude, std::uint32_t r) const override;

 private:
  void ApplyAlpha(LayerAction& a, double p, bool capture, int target);
};
