// The directed strike of Azusa's seventh skill (ids 554 and 608): a fan of flashes at the user, red
// glows thrown out along a line five scales long, and a train of glowing rings marching out along the
// strike with light streaks flying beside it; 608 leaves smoke puffs along the line. Also two pieces
// the other strikes share: the rotation that turns the up axis onto a direction, and the flash rings
// of a strike.
#pragma once

#include <cstdint>

#include "effect/effect.h"
#include "platform/d3dx9_math.h"

namespace sorvane::effect::catalogue {

// The rotation turning (0, 1, 0) onto the direction; the identity for a vertical direction, which
// has no axis to turn about.
D3DXMATRIX up_onto(const D3DXVECTOR3& direction);
// The flash rings of a strike on layer 5, living 0.4 s: two "circle_11" of the size in the colour,
// the second 0.08 s late, and a white "circle_04" twice the size; facing the axis, or lying flat
// without one.
void strike_flash_rings(const D3DXVECTOR3& position, float size, std::uint32_t colour, const D3DXVECTOR3* axis);

}  // namespace sorvane::effect::catalogue

namespace efEffect {

// The ring train: a disc shooting forward at once, then a light streak per 0.01 s and a pair of
// widening rings per 0.02 s, each pair a tenth of a scale further along; ends with the tenth pair,
// 0.2 s in. Registered on layer 16.
class CAzusaSkill7 : public CEffect {
 public:
  CAzusaSkill7(const D3DXVECTOR3& position, const D3DXVECTOR3& direction, float scale);
  bool Update(double dt) override;

  D3DXVECTOR3 position;
  D3DXVECTOR3 direction;
  float scale;
  int ring_steps = 0;
  D3DXMATRIX rotation;
};

}  // namespace efEffect
