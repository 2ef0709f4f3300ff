// Heavy-blow hits: the fatal hit (a flash and an X of two light streaks stretching out three times in
// quick succession), the heavy impact 658, the eight shock rings of 320, and the Reppa burst, an
// impact held back until a spinning wind streak thrown from the attacker reaches the target (63, 399,
// 607, 64, 615). The spark shell and the delayed flash are pieces the concentrate bursts share. None
// of these is kept by a requester.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "effect/effect.h"
#include "platform/d3dx9_math.h"

class CBillboard;
class CPrimitive;

namespace efEffect {

// Registered on layer 16; every 0.04 s a pair of "ball_03" streaks at right angles, turned by the
// base angle and π/4, stretching to the length while they thin away; ends with the third pair (the
// later ticks of that frame are dropped).
class CFatalHit : public CEffect {
 public:
  CFatalHit(const D3DXVECTOR3& position, std::uint32_t colour, float angle, float width, float length);
  bool Update(double dt) override;

  D3DXVECTOR3 position;
  float length;
  std::uint32_t colour;
  float angle;
  float width;
  int emitted = 0;
};

// Registered on layer 16 with its clock at minus the start delay; its first update makes the whole
// burst (flashes, a shine burst, streaks and the spark shell) and ends it.
class CReppa : public CEffect {
 public:
  CReppa(const D3DXVECTOR3& position, float size, double start_delay);
  bool Update(double dt) override;

  D3DXVECTOR3 position;
  float size;
};

}  // namespace efEffect

// The cues at volume 100, `delay` seconds late (the hits', glows' and bursts' cues).
void play_hit_cues(std::initializer_list<const char*> cues, double delay = 0.0);
// A screen-facing flash that grows and fades as MakeEffectBillboard's, `delay` seconds late.
CBillboard* spawn_delayed_flash(const char* texture, const D3DXVECTOR3& position, float size, std::uint32_t colour,
                                int layer, double life, double delay);
// A "ball_03" light streak on layer 5 of life 0.2 that stretches from nothing to the length along its
// angle (in width, or in height when vertical) while it thins away from `thickness`, `delay` seconds
// late.
void spawn_light_streak(const D3DXVECTOR3& p, float length, float thickness, bool vertical, float angle,
                        std::uint32_t colour, double delay);
// `count` glowing "ball_02" sparks in a shell round the centre: each flies from half its radius (a
// random one up to `radius`) to 0.9 of it along a random direction, up to 0.2 s late.
void spawn_spark_shell(int count, float radius, std::uint32_t colour, const D3DXVECTOR3& centre);
// A flat "wind_00" quad flying from one point to the other in `life` seconds while it spins three
// turns about a point half-way to its edge, `delay` seconds late; null when it was not made.
CPrimitive* SpawnWindStreak(const D3DXVECTOR3& from, const D3DXVECTOR3& to, float size, std::uint32_t colour,
                            double life, double delay);
// The travel time of a wind streak as a command word gives it: 0 when it is below 0 or not finite
// (with a line for a word that is not a number).
double travel_time(double seconds);
