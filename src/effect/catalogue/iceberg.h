// The iceberg of id 425: an iceberg mesh rises out of the floor while ice crystals spray up and fall,
// its crown flashes and sparkles, and at 4.9 s it bursts into a shower of shards and glints; the mesh
// goes at 6.2 s and the effect ends at 6.8 s. It uses the effect camera while it runs and fades the
// field back when it goes.
#pragma once

#include "effect/effect.h"
#include "effect/effect_mesh.h"
#include "platform/d3dx9_math.h"

namespace efEffect {

// Registered on layer 16, with the cue "ef077b". The mesh "ice04" stands on the foot at the scale
// vector and plays its animation set 0 (which raises it) from the start; without the mesh the first
// update ends the effect.
class CIceberg : public CEffect {
 public:
  CIceberg(const D3DXVECTOR3& foot, const D3DXVECTOR3& scale, float unit);
  ~CIceberg() override;
  bool Update(double dt) override;

  EffectMesh mesh;
  bool loaded = false;
  D3DXVECTOR3 position;
  float unit;    // the size unit of every particle
  float width;   // the crown's radius: 70 × the scale's x
  float height;  // the crown's height: 60 × the scale's y

 private:
  void spray(double e, double dt) const;
  void crown_flash() const;
  void burst() const;
  void glitter(double e, double dt) const;
};

}  // namespace efEffect
