// Three lightning effects built on one another. The thunder beam draws a double spiral of light
// trails growing out of a centre over its duration, with bolts and flickering balls along both arms;
// the thunder bomb is a short electric ball whose bolts arc over a sphere and shoot outward while
// sparks fly out; the planet thunder spark (105, handed back unregistered) puts down four thunder
// beams a fifth of a second apart and, at 1.4 s, two bombs and two explosions, and ends at 3.2 s.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "effect/billboard.h"
#include "effect/effect.h"
#include "effect/effect_beam.h"
#include "platform/d3dx9_math.h"

namespace efEffect {

class CThunderBeam : public CEffect {
 public:
  CThunderBeam(const D3DXVECTOR3& at, float start_angle, bool blue_beam, bool untextured_bolts, double spiral_duration,
               float trail_width, float spiral_radius);
  bool Update(double dt) override;
  bool Draw() override;

  // Arm A's offset from the centre at g (0 the centre, 1 the spiral's end); arm B's is its negative.
  D3DXVECTOR3 spiral(double g) const;

  std::array<std::unique_ptr<CEffectBeam>, 2> trails;
  double duration;
  D3DXVECTOR3 centre;
  float width;
  float radius;
  float start_angle;
  bool blue;
  bool untextured_bolts;
  bool done = false;
};

class CThunderBomb : public CEffect {
 public:
  CThunderBomb(const D3DXVECTOR3& at, int unused, float bomb_size);
  bool Update(double dt) override;

  double life = 0.7;
  D3DXVECTOR3 centre;
  float size;
};

class CPlanetThunderSpark : public CEffect {
 public:
  CPlanetThunderSpark(const D3DXVECTOR3& at, int unused, double start_time);
  bool Update(double dt) override;
  void AddScreenRects(std::vector<float>* rects) override;

  std::unique_ptr<CBillboard> area;
  D3DXVECTOR3 centre;
  int beams_made = 0;
};

}  // namespace efEffect
