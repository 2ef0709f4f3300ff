// The drain (ids 72, 81, 82, 92, 155, 311, 313, 315, 316, 399 and 565): homing orbs that leave one
// point, curve away upward and steer onto another, drawing a tapering trail and dropping sparks; and the
// ball stream (ids 83, 312, 314, 403 and 453, and others' effects), a column of rising glows.
#pragma once

#include <cstdint>

#include "effect/effect.h"
#include "platform/d3dx9_math.h"

class CBillboard;
class CEffectBeam;

namespace efEffect {

// One orb of size S from the source to the target at 60 units a second, steering onto the target as
// h = f · elapsed reaches 1; its trail (a "beam_00" beam with a "par01" head glow) is made in its first
// update and lives on after it. Registered on layer 16; its update of arrival returns false.
class CDrain : public CEffect {
 public:
  CDrain(const D3DXVECTOR3& source, const D3DXVECTOR3& target, float size, bool blue, double speed_factor);
  bool Update(double dt) override;

  bool arrived = false;
  double point_life = 0.3;
  D3DXVECTOR3 position;
  D3DXVECTOR3 target;
  D3DXVECTOR3 launch;  // unit, always upward
  float size;
  bool blue;
  CEffectBeam* beam = nullptr;  // the registry's; lives while its head glow does
  CBillboard* head = nullptr;   // the beam's
  double speed_factor;
  D3DCOLOR beam_colour, head_colour, spark_colour;

 private:
  bool make_trail();
  void spark() const;
};

}  // namespace efEffect
