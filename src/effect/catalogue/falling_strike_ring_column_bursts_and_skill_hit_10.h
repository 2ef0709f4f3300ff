// The falling strike, an object mesh dropping onto its target, squashing on impact with smoke and shock
// rings and fading; the ring-column bursts, rising ring columns with circle flashes; skill hit 10,
// rings, wind streaks and sparks shot along a direction over a rising column at its root; and the
// glowing spark thrown out of a point that these and the shear hits share.
#pragma once

#include <cstdint>

#include "effect/effect.h"
#include "effect/effect_mesh.h"
#include "platform/d3d9/device.h"
#include "platform/d3dx9_math.h"

class CBillboard;

// One "ball_03" or "ball_05" spark of the colour's red, green and blue (alpha 128 to 254) flying out of
// the point to 0.8 to 1.2 distances in a random direction; null when it was not made.
CBillboard* SpawnSparkFlyout(const D3DXVECTOR3& position, D3DCOLOR colour, float distance, float size, bool depth_test,
                             double life);

namespace efEffect {

// The "effect\obj033" mesh falling from the drop height onto the point over the first phase, turning
// by `turn`, squashing once as it lands (smoke, two shock rings and cues as the clock passes the first
// phase) and fading over the third; ends after the three phases, or at its first update without its
// mesh. Registered on layer 16.
class CBrennStrike : public CEffect {
 public:
  CBrennStrike(const D3DXVECTOR3& position, float drop_height, float yaw, float turn, double phase_time,
               float mesh_scale, float impact_size);
  bool Update(double dt) override;

  EffectMesh mesh;
  bool loaded = false;
  double fall_time;
  double impact_time;
  double fade_time;
  float mesh_scale;
  float impact_size;
  D3DXVECTOR3 position;
  float drop_height;
  float yaw;
  float turn;
};

// Opening rings as the clock passes 0.01 s (and their cues when asked), moving rings and flashes per
// 0.08 s, wind streaks per 0.015 s and eight sparks per 0.045 s along the direction up to 0.9 of the
// reach (12 × size), a root column per 0.08 s below 0.3 s; ends at 0.35 s, or at once when a moving
// ring's or a column's mesh cannot be built (an opening ring's only stays bare). Registered on layer 16.
class CSkillHit10 : public CEffect {
 public:
  CSkillHit10(const D3DXVECTOR3& position, const D3DXVECTOR3& direction, bool play_sound, float size);
  bool Update(double dt) override;

  D3DXVECTOR3 position;
  D3DXVECTOR3 direction;
  float reach;
  float size;
  bool play_sound;
};

}  // namespace efEffect

namespace sorvane::effect::catalogue {

// Two "circle_11" flat fades of the colour and the size (the second 0.08 s late) and a white "circle_04"
// of twice their size, all 0.4 s and `delay` seconds late.
void spawn_flash_set(const D3DXVECTOR3& at, D3DCOLOR colour, float size, double delay = 0.0);
// Two smoke rings (particle scale 1, from the centre) widening to the end radius, puffing every
// interval, each starting `ahead` seconds into its course.
void spawn_smoke_pair(const D3DXVECTOR3& at, float end_radius, std::uint32_t colour, double interval, double ahead);

}  // namespace sorvane::effect::catalogue
