// The flower light: a lasting golden glow on the floor round a unit (a soft glow, a breathing ring
// every 0.9 s, light streaks rising from a circle round it and motes floating up inside it). It follows
// its owner, can be hidden and shown without being destroyed, and ends at opacity 0.
#pragma once

#include <cstdint>

#include "effect/effect.h"
#include "platform/d3dx9_math.h"

namespace efEffect {

// Registered on layer 16; its particles live on their own after it ends.
class CFlowerLight : public CEffect {
 public:
  CFlowerLight(const D3DXVECTOR3& position, float scale);
  void SetPosition(const D3DXVECTOR3* position) override;
  // The word's bits are the float scale of later particles; a NaN or infinite one keeps the scale
  // and logs once.
  void SetParam(std::uint32_t value) override;
  // Opacity 0 ends the light at its next update; any other does nothing (it does not dim it).
  void SetParam3(std::uint32_t value) override;
  // Hidden, it emits nothing (its time still runs).
  void SetFlag(bool on, std::uint32_t unused) override;
  bool Update(double dt) override;

  D3DXVECTOR3 position;
  float scale;
  bool shown = true;
  bool ended = false;
  bool bad_scale_logged = false;
};

}  // namespace efEffect
