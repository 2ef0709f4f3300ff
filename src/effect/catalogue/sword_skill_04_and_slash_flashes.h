// Sword skill 04, a pillar of light with three growing glows, then six flaring ring bands stacked over
// 0.6 s while smoke boils round its foot; and the slash flashes, a three-flash sword stroke drawn across
// the screen with sparks and streaks in seven colourings, one of them with a four-armed smoke spiral.
#pragma once

#include <cstdint>

#include "effect/effect.h"
#include "platform/d3d9/device.h"
#include "platform/d3dx9_math.h"

class CBillboard;

namespace efEffect {

// The pillar and glows (1 s) at once; a ring band per 0.1 s, ending in the update that makes the sixth
// (never a seventh), and a smoke puff round the foot per 0.01 s. Registered on layer 16.
class CSwordSkill04 : public CEffect {
 public:
  CSwordSkill04(const D3DXVECTOR3& position, float size);
  bool Update(double dt) override;

  double life = 1.0;
  D3DXVECTOR3 position;
  float size;
  std::uint32_t rings = 0;
};

}  // namespace efEffect

namespace sorvane::effect::catalogue {

// The direction of a slash stroke at the angle in the plane facing the camera: the camera's view
// turned level (+z when it looks straight down or there is no camera), and the stroke at θ − 72° from
// the screen's vertical in the plane across it.
D3DXVECTOR3 slash_direction(float angle);
// A red smoke puff rising round the foot of a sword skill of the size, `delay` seconds late.
CBillboard* spawn_foot_smoke(const D3DXVECTOR3& at, float size, float rise, double delay);

}  // namespace sorvane::effect::catalogue
