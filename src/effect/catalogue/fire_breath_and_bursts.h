// Fire breath and bursts: a stream of smoke puffs running from a start point to an end point at 100
// units a second, widening as it goes, fired once or several times 0.2 s apart or as a fan of five
// directions; and a fireball thrown at an angle that bursts at the end of its flight with a shock ring
// into eight smaller fireballs flying outward, each with a smoke head and smoke dropped behind.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "effect/billboard.h"
#include "effect/effect.h"
#include "platform/d3dx9_math.h"

namespace efEffect {

// One stream: a puff every 0.01 s along the line for the distance / 100 seconds.
class CFireBreath : public CEffect {
 public:
  CFireBreath(const D3DXVECTOR3& start, const D3DXVECTOR3& end, std::uint32_t colour, double start_delay, float size);
  bool Update(double dt) override;

  double duration;
  D3DXVECTOR3 start;
  D3DXVECTOR3 end;
  float size;
  std::uint32_t colour;
};

// A fireball thrown at −π·turn (mirrored for a negative side) down to the ground's height, then eight
// fragments for 1.5 s. A persistent effect: its maker returns it unregistered.
class CFireBurst : public CEffect {
 public:
  CFireBurst(const D3DXVECTOR3& position, std::uint32_t colour, float turn, double start_time, float side, float size);
  bool Update(double dt) override;
  void AddScreenRects(std::vector<float>* rects) override;

  D3DXVECTOR3 position;
  float size;
  std::uint32_t colour;
  float angle;
  std::unique_ptr<CBillboard> main_head;
  std::vector<std::unique_ptr<CBillboard>> fragments;

 private:
  void burst_into_fragments();
};

}  // namespace efEffect

// One puff of "smoke" that spreads, is pulled back and rises, growing to 2.4 times its side.
CBillboard* SpawnBreathPuff(const D3DXVECTOR3& position, std::uint32_t colour, float size, int layer, double life);
// A fireball flying `distance` along the angle in the vertical x–y plane: its smoke head, registered,
// and its anchor, returned to the caller who owns it (null when it could not be made).
CBillboard* SpawnFireHead(const D3DXVECTOR3& position, std::uint32_t colour, float angle, float distance, double life,
                          float size);
