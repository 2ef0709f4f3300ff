// The energy ball (id 665) and the magma spring (id 667), which an owner keeps and moves: a ball of
// swirling light in one of five colour kinds that keeps drawing sparks into itself, and a glowing
// spring that keeps throwing lava blobs. Their constructors leave them out of the effect table (the
// owner registers them); they never end by themselves. Moving one moves only where its new particles
// start.
#pragma once

#include "effect/effect.h"
#include "platform/d3dx9_math.h"

namespace efEffect {

// The spring, on layer 5: every 0.1 s two flat glows and eight lava blobs falling back under a gravity
// of 30.
class CMagma : public CEffect {
 public:
  CMagma(float spring_size, const D3DXVECTOR3& at);
  // Stores the position, where the next particles start (the energy ball's too).
  void SetPosition(const D3DXVECTOR3* at) override;
  bool Update(double dt) override;

  D3DXVECTOR3 position;
  float size;
};

// The ball, on layer 5: fifty sparks a second drawn in to where it was when each left, and every
// 0.25 s a set of four galaxy layers living 0.5 s. Kinds 1, 4, 5 and 7 have their own colours; every
// other kind is green. It moves as the spring does.
class CEnergyBall : public CMagma {
 public:
  CEnergyBall(float ball_size, const D3DXVECTOR3& at, int colour_kind);
  bool Update(double dt) override;

  int kind;
};

}  // namespace efEffect
