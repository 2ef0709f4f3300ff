// Three fire looks. The fire: for half a second a burst on the ground pours smoke columns upward,
// throws flame balls that bounce outward twice and (when it has a ring size) spreads two flame rings
// (ids 528 to 533, the small spawners' fires and other catalogues' fires). The molotov: the same with
// fixed colours, its smoke and rings drawn over everything (ids 333 to 335). The moving fire: a smoke
// head that travels from one point to another in a given time, leaving smoke columns behind (ids 526,
// 527).
#pragma once

#include <cstdint>

#include "effect/effect.h"
#include "effect/effect_assets.h"
#include "platform/d3dx9_math.h"

namespace efEffect {

class CFire : public CEffect {
 public:
  // Registers itself; nothing is made before its first update. A near fire puts its smoke and rings
  // on layer 3 (its flame balls stay on layer 5).
  CFire(const D3DXVECTOR3* at, float smoke_size, float ring_size, float flame_size, float flame_spread, int flame_count,
        std::uint32_t smoke_colour, std::uint32_t flame_colour, bool near_flag, double flame_interval,
        double flame_life);
  bool Update(double dt) override;

  static constexpr double kDuration = 0.5;

  EffectResourceList resources;
  D3DXVECTOR3 position;
  float smoke_size;
  float ring_size;
  int rings_made = 0;
  double flame_interval;
  double flame_life;
  float flame_size;
  float flame_spread;
  int flames_made = 0;
  int flame_count;
  std::uint32_t smoke_colour;
  std::uint32_t flame_colour;
  bool near_flag;
  // The molotov's smoke and rings ignore the depth buffer.
  bool over_everything = false;

 private:
  void smoke(std::uint32_t puffs);
  void flame_ball();
  void ring();
};

class CMolotov : public CFire {
 public:
  CMolotov(const D3DXVECTOR3* at, float smoke_size, float ring_size, float flame_size, float flame_spread,
           int flame_count, double flame_interval, double flame_life);
};

class CMoveFire : public CEffect {
 public:
  // Registers itself, sends its smoke head off toward the target and plays "ef044". A travel time that
  // is 0, negative or not a finite number arrives at once: no head, and the first smoke at the target.
  CMoveFire(const D3DXVECTOR3* start, const D3DXVECTOR3* target, std::uint32_t colour, double travel_time, float size);
  bool Update(double dt) override;

  EffectResourceList resources;
  double travel_time;
  D3DXVECTOR3 start;
  D3DXVECTOR3 target;
  float size;
  std::uint32_t colour;
};

}  // namespace efEffect
