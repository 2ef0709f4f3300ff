// tolvenn::CSpriteObj: a character of the 3D scene drawn as a sprite animation. Its motion is a name
// format such as "STAND_%d": each update picks the directional variant (and whether to mirror it)
// from the angle between the object's facing and the field camera, smoothed so that the variant
// does not flicker at a boundary, and keeps the animation's phase when only the variant changes.
// The sprite belongs to owner layer 1, so the global sprite loops leave it to this object.
#pragma once

#include <memory>
#include <string>

#include "field/scene_object.h"

class ISprite;

namespace tolvenn {

// The facing angle (radians) snapped against the previous one: near each multiple of 45° the result
// lies 1° to the side the previous angle came from, so the variant holds while the angle hovers.
float SnapFacingAngle(float previous, float current);

// The variant of a direction mode for a relative angle L in degrees [0, 360), and whether it is
// mirrored.
struct SpriteVariant {
  int variant = 0;
  bool mirrored = false;
};
SpriteVariant VariantForAngle(int direction_mode, float degrees);

class CSpriteObj : public CObject {
 public:
  CSpriteObj();
  ~CSpriteObj() override;

  void Unload() override;
  // The sprite file `name` under the "CharReduce" divisor; false without a sprite.
  bool Load(const char* name) override;
  void ClearMotion() override;
  // `format` names the motion; "%d" at its end stands for the variant.
  void SetMotion(const char* format, bool loop, double dt) override;
  double GetMotionLength(const char* name) override;
  void Update(double dt) override;
  void Draw(int pass, int layer) override;

  ISprite* sprite() const { return sprite_.get(); }
  const std::string& motion_name() const { return motion_name_; }
  float relative_angle() const { return relative_angle_; }

 private:
  std::shared_ptr<ISprite> sprite_;
  float relative_angle_ = 0.0f;  // smoothed, radians
  std::string motion_name_;
  std::string motion_format_;
};

}  // namespace tolvenn
