// The flare burst, the flash area of a heavy thrust: one white quad its owner keeps out of the
// batchers and reports as a screen rectangle; the Ravor skill's three quick slash streaks; and the hit
// sparks, the white spark streaks and cues the stabs and skill slashes throw round a hit point.
#pragma once

#include <memory>
#include <vector>

#include "effect/billboard.h"
#include "effect/effect.h"
#include "platform/d3dx9_math.h"

namespace efEffect {

// Unregistered: its owner registers it (the runtime then advances its clock) or drives it. The flash
// (1.4·size by 1.2·size, pivot −0.6·facing across, untextured, undrawn) is as old as the effect's
// clock, which starts at the start time: a negative one holds the flash back, a positive one starts
// it part-way. Ends with the flash's life.
class CFlareBurst : public CEffect {
 public:
  CFlareBurst(const D3DXVECTOR3& position, double life, double start_time, float facing, float size);
  bool Update(double dt) override;
  void AddScreenRects(std::vector<float>* rects) override;

  std::unique_ptr<CBillboard> flash;
};

// A "ball_03" streak of 0.2 s per 0.04 s tick at the screen angle, stretching to the length while it
// flattens; ends with the third. Registered on layer 16.
class CRavorSkill1 : public CEffect {
 public:
  CRavorSkill1(const D3DXVECTOR3& position, float length, D3DCOLOR colour, float angle);
  bool Update(double dt) override;

  D3DXVECTOR3 position;
  float length;
  D3DCOLOR colour;
  float angle;
  int streaks = 0;
};

}  // namespace efEffect

// 24 white spark streaks round the point (as the thrust sparks), then "ef061" and "sb006".
void SpawnHitSparks(const D3DXVECTOR3& position, float scale);
