// Sheena's bomb and the dark magic. The bomb of id 212: three violet rings slide in onto a point on the
// ground, a ring flashes there, then two circles of ember emitters and seven ice crystals grow out of
// the ground one after another. The dark magic of ids 345, 346, 347 and 459: glows swell at a point
// while sixty particles fly into it from a shell around it, then it bursts into a flash and a swarm of
// small black holes on a disc facing the camera around one large black hole.
#pragma once

#include <cstdint>

#include "effect/effect.h"
#include "platform/d3dx9_math.h"

namespace efEffect {

// An ember emitter, registered on layer 16: one fire ember every 0.05 s of its clock until its life.
class CSheenaBombFire : public CEffect {
 public:
  CSheenaBombFire(const D3DXVECTOR3& at, std::uint32_t ember_colour, double emitter_life, float ember_size);
  bool Update(double dt) override;

  D3DXVECTOR3 position;
  std::uint32_t colour;
  double life;
  float size;
};

// The bomb, registered on layer 16: its sliding rings are laid at construction; the flash ring at 0.2
// of its life, the emitters, the crystals and the cues at 0.3, when it ends.
class CSheenaBomb : public CEffect {
 public:
  CSheenaBomb(const D3DXVECTOR3& centre, float bomb_size, double bomb_life);
  bool Update(double dt) override;

  double life;
  D3DXVECTOR3 position;
  float size;
};

// The dark magic, registered on layer 16: glows and inflowing particles laid at construction, the
// burst when its clock crosses its charge time, when it ends.
class CDarkMagic : public CEffect {
 public:
  CDarkMagic(const D3DXVECTOR3& centre, bool with_burst_cue, int hole_count, bool grand_variant, double charge_time,
             float magic_size);
  bool Update(double dt) override;

  double life;
  D3DXVECTOR3 position;
  float size;
  bool withBurstCue;
  int holeCount;
  bool grand;
};

}  // namespace efEffect
