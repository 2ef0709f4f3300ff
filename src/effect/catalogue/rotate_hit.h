// The rotate hit, the whirl of a spinning blow: two slowly turning cone rings lying on the ground and,
// for a set duration, a stream of flat wind discs growing around the hit point. The wind disc is shared
// with other spinning effects, which also construct the rotate hit themselves.
#pragma once

#include <cstdint>

#include "effect/effect.h"
#include "platform/d3dx9_math.h"

class CPrimitive;

namespace efEffect {

// The two rings at once (they live 0.6 s), a wind disc per 0.025 s; ends when its clock reaches the
// duration (at its first update for a duration of 0 or less). Registered on layer 16.
class CRotateHit : public CEffect {
 public:
  CRotateHit(const D3DXVECTOR3& position, float size, D3DCOLOR colour, double duration);
  bool Update(double dt) override;

  D3DXVECTOR3 position;
  float size;
  D3DCOLOR colour;
  double duration;
};

}  // namespace efEffect

// One "wind_00" quad growing from the start to the end size (ease_square): aligned to the axis when
// one is given, else lying flat about (0, 1, 0); null when it was not made.
CPrimitive* SpawnWindDisc(const D3DXVECTOR3& position, float start_size, float end_size, float angle, D3DCOLOR colour,
                          const D3DXVECTOR3* axis, double life);

namespace sorvane::effect::catalogue {

// The two "effect01" rings of a spinning blow lying at the point, turning apart at 0.3π a second and
// widening from nothing to `reach` across while 0.15·height high; they live 0.6 s.
void spawn_turning_rings(const D3DXVECTOR3& at, float height, float reach, D3DCOLOR colour);

}  // namespace sorvane::effect::catalogue

// The byte of a 0..1 colour channel: 255 from 1 up, 0 from 0 down and for NaN, else rounded.
std::uint32_t channel_byte(float channel);
