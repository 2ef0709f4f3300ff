// CSprite: a sprite animation on the scenario screen, with the layer name it stands under, timed
// actions and a shake in whole pixels. Sprites of layers play under their layer's update, not the
// frame's loop over free sprites.
#pragma once

#include <string>

#include "adv/layers/action_subject.h"
#include "sprite/sprite.h"

class CSprite : public ISprite, public ActionSubject {
 public:
  // The owner layer of the sprites the layer list plays (the frame's loop plays those of layer 0).
  static constexpr int kLayerOwner = 5;

  CSprite();

  float PositionX() const override { return x; }
  float PositionY() const override { return y; }
  void SetPosition(float px, float py) override {
    x = px;
    y = py;
  }

  std::string layer_name;

 protected:
  void ApplyAction(LayerAction& a, double p, bool capture) override;
  void AfterMove() override;
  void SetRowPriority(int priority) override;
  float ShakeOffset(float amplitude, std::uint32_t r) const override;
  void FinishStep(double dt) override;
};
