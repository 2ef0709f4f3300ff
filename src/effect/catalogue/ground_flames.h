// Ground flames: a row of flames springing up point after point along the world x axis, each a short
// emitter of rising smoke puffs with wind swirls at its foot; the big row adds an upward burst at
// every flame and a closing cue. The row is a persistent effect: its maker registers it, or (for a
// fire shot) keeps it unregistered and updates it itself.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "effect/billboard.h"
#include "effect/effect.h"
#include "effect/effect_assets.h"
#include "platform/d3dx9_math.h"

namespace efEffect {

// Makes flame i when its time first reaches 0.1·(i + 1) s, each 1.5·scale·step further along x, and
// ends with the last flame's 0.8 s. Each flame holds an undrawn billboard that gives its screen area.
class CGroundFlame : public CEffect {
 public:
  CGroundFlame(const D3DXVECTOR3& origin, std::uint32_t colour, std::int64_t count, bool big, double start_time,
               float step, float scale);
  bool Update(double dt) override;
  void AddScreenRects(std::vector<float>* rects) override;

  double flame_life = 0.8;
  double interval = 0.1;
  EffectResourceList resources;
  D3DXVECTOR3 origin;
  float step;
  float scale;
  std::uint32_t colour;
  std::int64_t made = 0;
  std::int64_t count;
  bool big;
  // One per flame made; an entry is null once its billboard has ended.
  std::vector<std::unique_ptr<CBillboard>> held;
};

// One flame: puffs of smoke every interval for the duration.
class CFlame : public CEffect {
 public:
  CFlame(const D3DXVECTOR3& point, std::uint32_t colour, double duration, double puff_life, double interval,
         float puff_size, float rise);
  bool Update(double dt) override;

  double duration;
  double puff_life;
  double interval;
  D3DXVECTOR3 point;
  float puff_size;
  float rise;
  std::uint32_t colour;
};

}  // namespace efEffect

// One "smoke_00" puff of a flame: it leaves the point outward, is pulled back and rises by 0.8·rise
// and more, growing to 2.4 times its side.
void SpawnFlamePuff(const D3DXVECTOR3& point, std::uint32_t colour, double life, float size, float rise);
