// Knife skill 04, the impact of a knife technique: after its start delay it bursts at once into
// circle flashes, a shine burst, streaks and glowing sparks, and ends; the wind blade that swings round
// the target before it; and the flurry of knife slashes with hit marks and streak bursts.
#pragma once

#include <cstdint>

#include "effect/effect.h"
#include "platform/d3dx9_math.h"

namespace efEffect {

// "ef907" at construction; the burst in its first update after the start delay, which ends it.
// Registered on layer 16.
class CKnifeSkill04 : public CEffect {
 public:
  CKnifeSkill04(const D3DXVECTOR3& position, float size, double start_delay);
  bool Update(double dt) override;

  double life = 1.0;
  D3DXVECTOR3 position;
  float size;
};

}  // namespace efEffect

namespace sorvane::effect::catalogue {

// The pieces one slash of a flurry of knife slashes makes: its marks, streaks and knife.
inline constexpr std::int64_t kKnifeSlashPieces = 16;

}  // namespace sorvane::effect::catalogue
