// The fire rain and the pieces it and other skills are made of: a big stone mesh that sinks or rises
// faster and faster while it spins; a burning fireball streaking to a point and leaving smoke; a burst
// of textured billboards thrown out of a point; a 16-cell explosion sprite drawn twice; the landing
// blast of a falling rock or fireball; and the fire rain itself, fireballs falling for 1.6 s with
// blasts where they land, after which the field fades back.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "effect/billboard.h"
#include "effect/effect.h"
#include "effect/effect_assets.h"
#include "effect/effect_mesh.h"
#include "platform/d3dx9_math.h"

namespace efEffect {

// A stone mesh at the start position turning about y by `spin` over its life from a random angle,
// its height going by k·t² (t the life fraction; a negative k sinks).
class CCatasStone : public CEffect {
 public:
  CCatasStone(const char* mesh_name, const D3DXVECTOR3* scale, const D3DXVECTOR3* position, float fall_k, float spin,
              double life);
  bool Update(double dt) override;

  EffectMesh mesh;
  bool loaded = false;
  double life;
  D3DXVECTOR3 start;
  D3DXVECTOR3 current;
  D3DXVECTOR3 scale;
  float fall_k;
  float start_angle;
  float current_angle;
  float spin;
};

// A fireball streaking `distance` along the heading down to the end position (z lowered by 1), with
// a smoke head and smoke dropped behind it.
class CSpFire : public CEffect {
 public:
  CSpFire(const D3DXVECTOR3* end_position, float heading, double life, float distance, float size);
  bool Update(double dt) override;

  double life;
  D3DXVECTOR3 start;
  D3DXVECTOR3 end;
  float size;
  std::uint32_t colour = 0xC8C85032u;
  std::unique_ptr<CBillboard> head;
};

// The fire rain: fireballs every 0.015 s until 1.6 s, blasts every 0.05 s from 0.8 s to 2.0 s, a
// closing cue at 2.0 s; it ends at 3.2 s and its going starts a 1 s field fade.
class CSpecialFire : public CEffect {
 public:
  CSpecialFire(D3DXVECTOR3 position, float scale, float heading);
  ~CSpecialFire() override;
  bool Update(double dt) override;
  void AddScreenRects(std::vector<float>* rects) override;

  std::unique_ptr<CBillboard> frame;
  EffectResourceList resources;
  D3DXVECTOR3 position;
  float scale;
  float heading;
  int blasts_made = 0;
};

}  // namespace efEffect

// `count` billboards of the texture thrown out of points round the position on random ballistic paths.
bool SpawnTexturedBurst(const char* texture, const D3DXVECTOR3* position, float distance, float lift, float size,
                        std::uint32_t colour, int layer, int count, bool depth_test, double delay);
// The 16-cell "explo_16" explosion, once on layer 2 and once on layer 5.
bool SpawnExplosionSprite(const D3DXVECTOR3* position, bool depth_test, float size, double life, double initial_age);
// A landing blast: a flash narrowing into a beam of height h, a ground circle, and stones with an
// explosion (mode ≠ 0) or sparks with a second circle (mode 0).
bool SpawnImpactBlast(const D3DXVECTOR3* position, int mode, float size, float beam_height, bool depth_test,
                      double life);
