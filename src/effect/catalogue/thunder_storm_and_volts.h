// Lightning striking down from the sky: the storm (537 to 539) strikes the cells of a 6 × 6 grid round
// a point, one each hundredth of a second, until all but its centre cell are struck; the volt is one
// strike of three bolts from 40 above with a ground circle and an electric ball, announced by a
// glowing ground marker when it is delayed (102 and 127 hand it back, 342, 343 and 659 use it, 659
// scattering sixteen over a disc in a fixed pattern); 509 is a lone electric ball.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "effect/billboard.h"
#include "effect/effect.h"
#include "platform/d3dx9_math.h"

class CLightningVolt;

// A "circle_11" ground circle growing to its size, fading out from 70 % of its life, no depth test.
CBillboard* SpawnThunderCircle(const D3DXVECTOR3& position, double life, float size, D3DCOLOR colour);

namespace efEffect {

class CThunder : public CEffect {
 public:
  static constexpr int kCells = 36;
  static constexpr int kNeverStruck = 21;

  CThunder(const D3DXVECTOR3& at, float width_unit, float circle_unit, float bolt_height);
  bool Update(double dt) override;

  D3DXVECTOR3 centre;
  float bolt_width;
  float circle_size;
  std::array<bool, kCells> cells{};
  int struck = 0;
  bool blue = true;
  float height;
};

class CThunderVolt : public CEffect {
 public:
  // The strike's cues ("ef153", "ef931" at its delay) play here.
  CThunderVolt(const D3DXVECTOR3& at, bool blue_strike, double strike_delay, double start_time, float strike_size);
  bool Update(double dt) override;
  void AddScreenRects(std::vector<float>* rects) override;
  // Sets the whole strike back by `seconds`: its own clock and every piece its constructor made (bolts,
  // circle, ball and ground marker), so that it shows that much later; its cues keep their times. Only
  // straight after construction, before anything has run.
  void hold_back(double seconds);

  std::unique_ptr<CBillboard> area;
  D3DXVECTOR3 position;
  float size;
  bool blue;
  double delay;

 private:
  // What the constructor made, for hold_back; emptied at the first update.
  std::vector<CEffect*> made_effects_;
  std::vector<CBillboard*> made_billboards_;
};

}  // namespace efEffect

// A volt of life 1 onto the point from `height` above with pinched ends, its clock started `delay`
// late; an ordinary strike's volt takes "thunder_04", a blue one keeps the volts' own picture. Null
// when it was not made.
CLightningVolt* spawn_pinched_volt(const D3DXVECTOR3& at, float height, float width, bool blue, double delay);
