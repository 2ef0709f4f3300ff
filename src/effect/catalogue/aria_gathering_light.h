// The chant light round a caster (ids 129, 332 and 644, and the effects that construct it): for its
// duration, thin light streaks of three colours converge on the caster from every direction, and while
// its rings are on, a "circle_17" ring grows round it every 0.2 s. Its owner drives it through the
// setter slots: the position, the intensity (a float's bits), the alpha (a word) and the rings.
#pragma once

#include <cstdint>

#include "effect/effect.h"
#include "platform/d3dx9_math.h"

namespace efEffect {

// Registered on layer 16; plays "ef805". Ends when its clock reaches the duration.
class CAria : public CEffect {
 public:
  CAria(const D3DXVECTOR3* position, D3DCOLOR colour1, D3DCOLOR colour2, D3DCOLOR colour3, double duration, float size);

  // The position as given (without the constructor's lowering of z).
  void SetPosition(const D3DXVECTOR3* position) override;
  // The intensity, the word read as a float: the scale of every new streak and ring.
  void SetParam(std::uint32_t value) override;
  // The alpha of every new streak and ring: the word's low byte.
  void SetParam3(std::uint32_t value) override;
  // Whether the rings grow.
  void SetFlag(bool on, std::uint32_t unused) override;
  bool Update(double dt) override;

  double duration;
  D3DXVECTOR3 position;
  float radius_base;  // 0.75 × the size
  float intensity = 1.0f;
  D3DCOLOR colour1, colour2, colour3;  // RGB only
  int alpha = 255;
  bool rings_enabled = true;

 private:
  void ring() const;
  void streak(D3DCOLOR colour, float height_low, float height_span, float width_low, float width_span) const;
};

}  // namespace efEffect

// The chant of a colour type (rows 1 to 7, else white) for the duration at the position: the effect,
// or null when the request is refused or nothing was made.
CEffect* SpawnEffect644(const D3DXVECTOR3& position, int type, float scale, float duration);
