// Ground fire and ground smoke: a lasting emitter that keeps a patch of ground burning (orange flames)
// or smoking (tall grey puffs). It is not in the effect registry: the one who asked for it advances it,
// and deletes it once it ends (at opacity 0 or a colour of alpha 0). Its maker runs it ahead so that
// the fire looks as if it had been burning for one particle life from the first frame.
#pragma once

#include <cstdint>

#include "effect/effect.h"
#include "platform/d3dx9_math.h"

class CBillboard;

namespace efEffect {

class CGroundFire : public CEffect {
 public:
  CGroundFire(const D3DXVECTOR3& position, float scale, float height, std::uint32_t colour, bool flame);
  // A colour whose alpha byte is 0 ends the fire; any other does nothing.
  void SetParam2(std::uint32_t value) override;
  // Opacity 0 ends the fire; any other does nothing (the opacity does not dim it).
  void SetParam3(std::uint32_t value) override;
  // One particle per 0.06 s interval its time crossed; false once ended.
  bool Update(double dt) override;

  static constexpr double kInterval = 0.06;

  float spawn_age = 0.0f;  // the age new particles start at: 0 but while its maker runs it ahead
  D3DXVECTOR3 position;
  float scale;
  float height;
  std::uint32_t colour;
  bool flame;
  bool ended = false;
};

}  // namespace efEffect

// One flame: a "smoke_00" billboard on layer 5 within the scale round the point, rising on its own and
// pushed up by the height, growing to 2.4 times its size; it starts at the age given. Null when it
// could not be made.
CBillboard* SpawnGroundFireFlame(double life, double start_age, const D3DXVECTOR3& position, std::uint32_t colour,
                                 float scale, float height);
// The same particle on layer 2: a puff of smoke.
CBillboard* SpawnGroundFireSmoke(double life, double start_age, const D3DXVECTOR3& position, std::uint32_t colour,
                                 float scale, float height);
