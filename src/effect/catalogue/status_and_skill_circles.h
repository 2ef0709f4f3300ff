// Status clouds, magic squares and skill circles: the emitters of the battle's status changes (smoke
// sinking onto a unit, then bubbles rising round it), of the flat magic circles under a point and of
// a skill's flash (sparks shooting up out of a ring while ground rings and light bands are stamped),
// with the status factories of the dispatcher.
#pragma once

#include <cstdint>

#include "effect/effect.h"
#include "effect/effect_assets.h"
#include "platform/d3dx9_math.h"

namespace efEffect {

// Smoke clouds sinking from above onto the position until 0.7 s, then bubbles rising round it until
// 1.2 s. Plays its two cues when made.
class CBatStatus : public CEffect {
 public:
  CBatStatus(const D3DXVECTOR3& position, std::uint32_t smoke_colour, std::uint32_t bubble_colour, int bubble_layer);
  bool Update(double dt) override;

  EffectResourceList resources;
  D3DXVECTOR3 position;
  std::uint32_t smoke_colour;
  std::uint32_t bubble_colour;
  int bubble_layer;
};

// A flat circle under the point, stamped every 0.1 s with a ring that turns at `spin` radians per
// second. It ends at its duration unless its holder keeps it running (SetParam3 with a non-zero
// value) until SetParam3(0).
class CMagicSquare : public CEffect {
 public:
  CMagicSquare(const D3DXVECTOR3& position, float size, std::uint32_t colour, float spin, std::uint32_t unused,
               double duration);
  void SetPosition(const D3DXVECTOR3* at) override { position = *at; }
  void SetParam3(std::uint32_t value) override { ending = value == 0; }
  bool Update(double dt) override;

  bool ending = true;
  double duration;
  D3DXVECTOR3 position;
  float size;
  std::uint32_t colour;
  float spin;
};

// A skill's flash: sparks every 0.02/speed s, and a ground ring with a light band every 0.1/speed s
// until the fourth; SetParam3(0) ends it at its next update. Only the colour's red, green and blue
// are used.
class CSkill : public CEffect {
 public:
  CSkill(const D3DXVECTOR3& position, float size, float height, std::uint32_t colour, std::uint32_t unused,
         double speed);
  void SetPosition(const D3DXVECTOR3* at) override { position = *at; }
  void SetParam3(std::uint32_t value) override { ending = value == 0; }
  bool Update(double dt) override;

  bool ending = false;
  EffectResourceList resources;
  D3DXVECTOR3 position;
  float size;
  float height;
  int rings_made = 0;
  int reserved = 0;
  std::uint32_t colour;
  double speed;
};

}  // namespace efEffect

// One light band round the point: a ring of 12 segments, wider at its top edge, that widens and
// sinks flat while it turns and fades.
void SpawnSkillBand(double life, const D3DXVECTOR3& position, std::uint32_t colour, float size, float height);
