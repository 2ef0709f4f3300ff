// The morning shot (id 95): a frying pan drops out of the air onto the struck point and lands with
// flashes, sparks, rings, streaks and a burst of sounds; a second burst follows 0.12 s later.
#pragma once

#include "effect/effect.h"
#include "platform/d3dx9_math.h"

namespace efEffect {

class CMorningShot : public CEffect {
 public:
  CMorningShot(const D3DXVECTOR3& at, float pan_size);
  bool Update(double dt) override;

  double fall_time = 0.5;
  D3DXVECTOR3 position;
  float size;
};

}  // namespace efEffect
