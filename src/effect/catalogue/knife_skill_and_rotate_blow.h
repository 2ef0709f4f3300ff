// The knife slash, three thin streaks stretching out and thinning away one after another; the rotate
// blow, counter-rotating rings, flat shock rings and a smoke puff, then rising wind discs and a spray
// of sparks; the knife and shine spark bursts; and the pieces the knife and slash effects share.
#pragma once

#include <cstdint>

#include "effect/effect.h"
#include "platform/d3d9/device.h"
#include "platform/d3dx9_math.h"

// The knife burst at the point: a shine burst, three "circle_30" flashes, 24 hit streaks of the colour
// with its alpha halved, 32 glows of the colour flying out, and a knife slash of the angle and length
// in the colour at 3/5 of its alpha.
void SpawnKnifeSparkBurst(const D3DXVECTOR3& position, D3DCOLOR colour, float size, float knife_length,
                          float knife_angle);
// The same burst in fixed blue and orange without the knife, all of it `delay` seconds late.
void SpawnShineSparkBurst(const D3DXVECTOR3& position, float size, double delay);

namespace efEffect {

// A "ball_03" streak of 0.2 s per 0.04 s tick at the angle, from the width factor × length / 20 high
// stretching to the length while it thins to nothing; ends with the third. Registered on layer 16.
class CKnifeSkill : public CEffect {
 public:
  CKnifeSkill(const D3DXVECTOR3& position, D3DCOLOR colour, float angle, float width_factor, float length);
  bool Update(double dt) override;

  D3DXVECTOR3 position;
  float length;
  D3DCOLOR colour;
  float angle;
  float width_factor;
  std::uint32_t slashes = 0;
};

// Two "effect01" rings turning apart, two flat shock rings and a smoke puff at once; then a white wind
// disc per 0.025 s rising with the blow's progress (from the second update on) and, for the first half
// of the duration, a spark per 0.01 s. Blue or red. Ends 0.3 s before its duration. Registered on
// layer 16.
class CRotateBlow : public CEffect {
 public:
  CRotateBlow(const D3DXVECTOR3& position, bool blue, double duration, float size, float height);
  bool Update(double dt) override;

  double duration;
  D3DXVECTOR3 position;
  float size;
  float height;
  D3DCOLOR colour;
  bool blue;
};

}  // namespace efEffect

namespace sorvane::effect::catalogue {

// How the start delay of a flying glow is drawn: 0.2 − 0.2·u, 0.2·(1 − d) with d a double draw, or the
// fixed delay with the draw made and dropped.
enum class glow_delay_t { kRandomFloat, kRandomDouble, kFixed };
// 32 "ball_02" glows of the colour flying out of the point within 0.8 of the size, growing as they go.
void spawn_knife_glows(const D3DXVECTOR3& at, float size, D3DCOLOR colour, glow_delay_t kind, double fixed_delay);
// Two "hit1" marks 0.05 s apart growing to the size, the first `delay` seconds late.
void spawn_hit_marks(const D3DXVECTOR3& at, D3DCOLOR colour, float size, double delay);
// Three "circle_30" flashes 0.05 s apart, the first `delay` seconds late.
void spawn_ring_flashes(const D3DXVECTOR3& at, float size, double delay);
// The streaks of a knife slash for `ticks` ticks, `made` of them made before: each a "ball_03" streak
// of 0.2 s at the angle from `height` high stretching to the length while it thins; the count made
// (at most three).
std::uint32_t spawn_knife_streaks(const D3DXVECTOR3& at, float length, float height, D3DCOLOR colour, float angle,
                                  std::uint32_t ticks, std::uint32_t made);
// The flash rings of a knife hit: three blue "circle_11" 0.05 s apart and two white "circle_04" 0.08 s
// apart, with the hit's four cues, all `delay` seconds late.
void spawn_knife_hit_flashes(const D3DXVECTOR3& at, float size, double delay);
// The shine spark burst: a shine burst, three "circle_30" flashes, 24 blue hit streaks and 32 blue
// glows, all `delay` seconds late, the glows drawn late as `kind` says.
void spawn_shine_sparks(const D3DXVECTOR3& at, float size, double delay, glow_delay_t kind);
// `count` screen-facing flashes of the picture on the layer, 0.4 s each, the i-th `delay` + i·`step`
// seconds late.
void spawn_flash_row(const char* texture, const D3DXVECTOR3& at, int count, float size, D3DCOLOR colour, double step,
                     double delay, int layer = 5);

}  // namespace sorvane::effect::catalogue
