// The blizzard: from one point, thin white wind streaks (four every hundredth of a second) and snow
// flakes (one every hundredth) are blown out sideways over a widening bluish circle on the ground. Id
// 100's blizzard goes back to the dispatcher's caller, which registers it and may end it; the other
// ids place two or four registered blizzards of different spreads.
#pragma once

#include <memory>
#include <vector>

#include "effect/billboard.h"
#include "effect/effect.h"
#include "platform/d3dx9_math.h"

namespace efEffect {

// Registered on layer 16 when asked; else left unregistered on layer 5 with an undrawn billboard of
// its life that gives its screen area and its end. Unless told otherwise it lays a "circle_11" circle
// of its life on the ground, full at once and fading over the last fifth.
class CBlizzard : public CEffect {
 public:
  CBlizzard(const D3DXVECTOR3& at, bool register_now, bool no_circle, double emit_life, double start_time,
            float final_size, float blow_spread);
  bool Update(double dt) override;
  void AddScreenRects(std::vector<float>* rects) override;

  std::unique_ptr<CBillboard> area;
  double life;
  D3DXVECTOR3 position;
  float size;
  float spread;
};

}  // namespace efEffect
