// Hakuto's talisman skills: paper talismans ("fuda") thrown from the caster. One flies to the target
// (id 450); seven fly up over the target spitting small bolts and call thunder down there (447); six
// spin out and burst into binding clouds (445); three pink ones fly out while a ring of hearts spreads
// (446).
#pragma once

#include <memory>

#include "effect/billboard.h"
#include "effect/effect.h"
#include "platform/d3dx9_math.h"

namespace efEffect {

// Each class is appended to the registry on layer 2 and owns one talisman quad, never given to a
// batcher: the update advances it by hand (not while the runtime's run mask holds the effect back) and
// places it; the draw draws it alone.

// A flat talisman flying straight from the start to the destination over the duration.
class CHakutoAttack : public CEffect {
 public:
  CHakutoAttack(const D3DXVECTOR3& start, const D3DXVECTOR3& destination, float angle, double duration, float size);
  bool Update(double dt) override;
  bool Draw() override;

  double duration;
  D3DXVECTOR3 start;
  D3DXVECTOR3 destination;
  float size;
  std::unique_ptr<CBillboard> talisman;
};

// A flat talisman flying to the destination in the flight time, then turning three times while thunder
// strikes the ground under it; small bolts crackle out of it all along (every 0.02 s in flight, every
// 0.15 s after, from the point it passed at each tick).
class CHakutoGourai : public CEffect {
 public:
  CHakutoGourai(const D3DXVECTOR3& start, const D3DXVECTOR3& destination, float angle, double flight, double stay,
                float size);
  bool Update(double dt) override;
  bool Draw() override;

  // Where the talisman is at time r: on its way, then at the destination.
  D3DXVECTOR3 flight_point(double r) const;

  double total;           // flight + stay
  float flight_fraction;  // p
  D3DXVECTOR3 start;
  D3DXVECTOR3 destination;
  float size;
  float angle;
  std::unique_ptr<CBillboard> talisman;

 private:
  void strike() const;
};

// A screen-facing talisman turning three times on its way to the destination, where it bursts into a
// binding cloud that lasts the burst time.
class CHakutoHold : public CEffect {
 public:
  CHakutoHold(const D3DXVECTOR3& start, const D3DXVECTOR3& destination, float angle, double flight, double burst,
              float size);
  bool Update(double dt) override;
  bool Draw() override;

  double total;
  double flight;
  double burst_time;
  float flight_fraction;
  D3DXVECTOR3 start;
  D3DXVECTOR3 destination;
  float size;
  float angle;
  std::unique_ptr<CBillboard> talisman;

 private:
  void burst() const;
};

// A pink screen-facing talisman turning three times on its way to the destination.
class CHakutoSexy : public CEffect {
 public:
  CHakutoSexy(const D3DXVECTOR3& start, const D3DXVECTOR3& destination, float angle, double duration, float size);
  bool Update(double dt) override;
  bool Draw() override;

  double duration;
  D3DXVECTOR3 start;
  D3DXVECTOR3 destination;
  float size;
  float angle;
  std::unique_ptr<CBillboard> talisman;
};

}  // namespace efEffect

// The angle a talisman thrown from the position at the target lies at: −π/2 or π/2 (by the sign of
// dx, negative first) when |dx| ≥ |dz|, else π when dz < 0 and 0 otherwise.
float talisman_heading(const D3DXVECTOR3& position, const D3DXVECTOR3& target);
