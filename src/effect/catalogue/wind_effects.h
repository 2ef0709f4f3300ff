// Wind effects: a tornado that builds up from the ground out of swirling wind, a whole tornado that
// stands (or drifts) for a fixed time, and a wind blast that gathers inward, bursts and sends out two
// shock rings; with the wind particles they share. Their particles are batcher billboards: the three
// effects draw nothing themselves.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "effect/billboard.h"
#include "effect/billboard_kinds.h"
#include "effect/effect.h"
#include "effect/effect_assets.h"
#include "platform/d3dx9_math.h"

namespace efEffect {

// A column of swirls that grows from the ground up over about two thirds of a second, with rings
// shrinking onto its middle until it ends.
class CTornado : public CEffect {
 public:
  CTornado(const D3DXVECTOR3& position, float radius, float height);
  bool Update(double dt) override;

  EffectResourceList textures;
  double speed = 1.5;
  D3DXVECTOR3 base;
  D3DXVECTOR3 centre;
  float radius;
  float height;
  int emitted = 0;
  int total;
  int with_sound = 1;
};

// A whole column built at once that stands (or drifts along x) while its anchor lives; the anchor is
// never drawn: it times the effect and gives its screen area.
class CMoveTornado : public CEffect {
 public:
  CMoveTornado(const D3DXVECTOR3& position, double duration, double start_time, float drift, float size);
  bool Update(double dt) override;
  void AddScreenRects(std::vector<float>* rects) override;

  float size;
  std::uint32_t colour = 0xA06464C8u;
  std::unique_ptr<CBillboard> anchor;
};

// A wind blast: rings gather onto the point for the charge time, then a burst and two shock rings at
// the 0.2 s marks that follow; the flag adds a trail of spinning swirls and an extra cue.
class CWindSonic : public CEffect {
 public:
  CWindSonic(const D3DXVECTOR3& position, bool flag, float alpha_factor, double start_delay, float size);
  bool Update(double dt) override;

  EffectResourceList textures;
  double charge_time = 0.3;
  D3DXVECTOR3 position;
  float size;
  int bursts = 1;
  int rings_made = 0;
  int stage = 0;
  int alpha;
  bool with_trail;
  bool with_extra_cue;
};

}  // namespace efEffect

// A flat swirl of "wind_00" on the ground circling the point at the orbit radius, half a turn a
// second, growing from the width to the end width; true when it was made.
bool SpawnTornadoSwirl(const D3DXVECTOR3& position, D3DCOLOR colour, float width, float end_width, float orbit_radius,
                       float start_azimuth, int layer, double life);
// A "wind_03" ring turning once a second while it grows or shrinks to the end size; no depth test.
CBillboard* SpawnWindRing(const D3DXVECTOR3& position, D3DCOLOR colour, int layer, double life, float start_size,
                          float end_size);
// A swirl of the standing tornado: it circles the point once a second, sliding by the drift along x.
bool SpawnMovingSwirl(const D3DXVECTOR3& position, float width, float end_width, float orbit_radius,
                      float start_azimuth, float drift, double life);

// vec3: base + (r·cos az + x, 0, r·sin az), with the azimuth, x and r going from A to B.
bool tween_vec3_orbit_drift(void* out, const void* base, double t, double duration, ease_curve_t curve, const void* a,
                            const void* b);
