// The laser (id 220): a straight beam shot along a horizontal direction with pulsing rings and ring bands
// at its root; the last curse (id 221): dark-blue sparks gather into a point, three rings collapse onto
// it, it bursts and the screen darkens; a musical note popping up (id 598); and the gust burst (id 695
// and others' effects): hopping ring bands, a spray of sparks and six wind swirls.
#pragma once

#include <cstdint>

#include "effect/effect.h"
#include "platform/d3dx9_math.h"

class CBillboard;
class CEffectModel;

namespace efEffect {

// The beam from the origin, 2 × length long, opening to the thickness in its first 5 % and closing over
// its last 10 % (a thickness of 0 makes no beam); a root ring and band every 0.05 s until 0.9 of the
// life. Registered on layer 16; ends when its clock reaches the life.
class CLaser : public CEffect {
 public:
  CLaser(const D3DXVECTOR3* origin, float thickness, double life, float yaw, float length);
  bool Update(double dt) override;

  double life;
  D3DXVECTOR3 origin;
  D3DXVECTOR3 direction;  // (sin yaw, 0, cos yaw)
  float length;
  float thickness;
};

// The curse at the position: its clock runs at twice real time. Gathering sparks until 3.0 on it, two
// glows at 0.5, rising streaks from 1.0; a collapsing ring at 3.8, 3.9 and 4.0 (one per update), the
// burst at 4.5, a screen fade at 5.5, the end at 6.5. Registered on layer 16; plays "ef075", "ef104".
class CLastCurse : public CEffect {
 public:
  CLastCurse(const D3DXVECTOR3* position, float size);
  bool Update(double dt) override;

  int state = 0;  // 0 gathering, 1 rising
  D3DXVECTOR3 position;
  float size;

 private:
  void gather(double t, double step);
  void collapse() const;
  void burst() const;
};

}  // namespace efEffect

// Note cell n (0..15 of the 4 × 4 "musical01" atlas) bobbing at the position; a note past the atlas
// logs a line and makes nothing. The note, or null.
CBillboard* SpawnMusicNote(const D3DXVECTOR3* position, int note, float size);
// A ring band of the colour that widens to the width while its height rises to the height and falls
// back, its first ring of radius r; it starts `delay` seconds late. Null when it could not be made.
CEffectModel* SpawnHopRing(const D3DXVECTOR3* position, D3DCOLOR colour, float width, float height, float first_radius,
                           int layer, double life, double delay);
