// CL2DModel: a Live2D model on the scenario screen with its layer name, timed actions and shake,
// over the program's Live2D model (CLive2DModel). What the control list asks of it is put in the
// scenario's terms: whether a one-shot motion plays, where the eyes look (a cursor in client
// pixels through the view's device-to-screen matrix, or straight ahead), and the screen rectangle
// of a hit area.
#pragma once

#include <string>

#include "adv/layers/action_subject.h"
#include "live2d/app/live2d_model.h"
#include "platform/d3d9/device.h"

// The Live2D projection set for a model's drawing or a hit test, and the device's world, view and
// projection transforms put back afterwards.
class live2d_projection_scope_t {
 public:
  live2d_projection_scope_t();
  ~live2d_projection_scope_t();
  live2d_projection_scope_t(const live2d_projection_scope_t&) = delete;
  live2d_projection_scope_t& operator=(const live2d_projection_scope_t&) = delete;

 private:
  D3DMATRIX world_{}, view_{}, projection_{};
};

// Skip mode brings a model never drawn yet into its settled pose: the Live2D clock takes one step
// of exactly 1 s.
void CatchUpLive2DModels(bool skipping);

class CL2DModel : public CLive2DModel, public ActionSubject {
 public:
  using CLive2DModel::SetMotion;
  // A motion started by a layer action: `restart` false leaves the running motion as it is.
  virtual void SetMotion(const std::string& name, int type, bool restart) {
    if (restart) SetMotion(name, type);
  }
  virtual bool IsMotionPlaying() const { return OneShotMotionName() != nullptr; }
  virtual void LookAt(float cursor_x, float cursor_y);
  virtual void LookAhead() { setDrag(0, 0); }
  virtual bool HitAreaRect(const std::string& area, float* left, float* top, float* right, float* bottom) {
    return GetHitAreaRect(area.c_str(), left, top, right, bottom);
  }
  float GetAlpha() const { return alpha_; }
  void SetAlpha(float alpha) { alpha_ = alpha; }

  float PositionX() const override { return x; }
  float PositionY() const override { return y; }
  void SetPosition(float px, float py) override {
    x = px;
    y = py;
  }

  bool drawn = false;
  std::string layer_name;
  // The name of the model shown (its settings file's, a copy's original's): the gallery marks its
  // motions and expressions by it.
  std::string model_name;

 protected:
  void ApplyAction(LayerAction& a, double p, bool capture) override;
  void SetRowPriority(int priority) override;
  float ShakeOffset(float amplitude, std::uint32_t r) const override;

 private:
  void ApplyAlpha(LayerAction& a, double p, bool capture, int target);
};
