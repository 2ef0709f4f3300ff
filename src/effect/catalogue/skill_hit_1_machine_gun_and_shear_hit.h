// Skill hit 1, a one-frame red hit burst of two camera-facing rings, a glow, thrown sparks and a
// five-pointed star of streaks; the machine gun's shot, a bullet glow flying along x while an undrawn
// beam at the muzzle grows to the shot's length and gives the shot's screen area; and the shear hit,
// three large slash marks and a spray of sparks, with the explosion balls of its family.
#pragma once

#include <memory>
#include <vector>

#include "effect/billboard.h"
#include "effect/effect.h"
#include "platform/d3dx9_math.h"

namespace efEffect {

// Everything in its first update, which ends it; the facing shock ring at construction from size 2.5
// on. Registered on layer 16.
class CSkillHit1 : public CEffect {
 public:
  CSkillHit1(const D3DXVECTOR3& position, float size);
  bool Update(double dt) override;

  D3DXVECTOR3 position;
  float size;  // 7 × the size asked for
  D3DCOLOR colour = 0xC8C83232u;
  D3DCOLOR spark_colour = 0x00C86432u;
};

// One shot: the bullet glow is handed to its batcher at once; the beam (untextured, never drawn)
// belongs to the shot. Unregistered: its owner registers it (the runtime then advances its clock) or
// drives it. Its clock starts at the start time; it ends once the clock reaches the life, or with the
// beam. Its screen area is the beam's middle 60 % band, the left half for a direction of 0 or more,
// else the right half.
class CMachineGun : public CEffect {
 public:
  CMachineGun(const D3DXVECTOR3& position, float length, double life, double start_time, float direction, float height);
  bool Update(double dt) override;
  void AddScreenRects(std::vector<float>* rects) override;

  double life;
  float direction;
  std::unique_ptr<CBillboard> beam;
};

// Its five cues at construction; three slash marks and a spray of sparks in its first update, which
// ends it. Registered on layer 16.
class CShearHit : public CEffect {
 public:
  CShearHit(const D3DXVECTOR3& position, const D3DXVECTOR3& direction, float size);
  bool Update(double dt) override;

  D3DXVECTOR3 position;
  D3DXVECTOR3 direction;
  float size;
};

}  // namespace efEffect
