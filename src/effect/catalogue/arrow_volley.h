// The arrow volley: one projectile shot from a start point over an apex to a target along two joined
// curves, either the arrow mesh "arrow01" with a yellow trail or a blue energy bolt with no mesh.
// A trail follows it with two glows at its head, streaks and rings fly off the trail, piercing shots
// (levels 1 to 3) throw sparks off the head and hit nothing; the others play at the target an impact
// that grows with their impact level (or, as the heavy shot, the heavy hit impact). The lit spark burst
// of the heavier impacts is shared with other effects.
#pragma once

#include <memory>

#include "effect/billboard.h"
#include "effect/effect.h"
#include "effect/effect_assets.h"
#include "effect/effect_beam.h"
#include "platform/d3dx9_math.h"

namespace efEffect {

class CArrow : public CEffect {
 public:
  CArrow(const D3DXVECTOR3& start_point, const D3DXVECTOR3& apex_point, const D3DXVECTOR3& target_point,
         float arrow_size, float trail_width, float streak_size, int pierce_level, int impact, bool blue_bolt,
         double flight);
  bool Update(double dt) override;
  bool Draw() override;

  // The point of the flight at u (0 the start, 0.5 the apex, 1 the target) and the unit direction there.
  D3DXVECTOR3 path(double u) const;
  D3DXVECTOR3 heading(double u) const;

  D3DObjectPtr mesh;  // null for a blue bolt or when "arrow01" does not load
  double flight_time;
  D3DXVECTOR3 start;
  D3DXVECTOR3 apex;
  D3DXVECTOR3 target;
  float size;
  float width;
  float spark_size;
  bool blue;
  int level;
  int impact_level;
  std::unique_ptr<CEffectBeam> trail;
  std::unique_ptr<CBillboard> head_glow;  // drawn at the head, never updated
  D3DXMATRIX world;
  bool heavy_impact = false;
  // The impact plays once, in the first update whose clock reaches the flight time (for a flight of
  // no time, the first update).
  bool impacted = false;
  int shot_id;  // the effect id it was shot for: its impact's pending pieces log under it
};

}  // namespace efEffect

// 24 sparks flung up and out of the point, with a short point light of the colour.
void SpawnLitSparkBurst(const D3DXVECTOR3& position, D3DCOLOR colour, float size);
