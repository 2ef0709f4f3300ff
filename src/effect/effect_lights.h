// Effect lights: point lights that effects add to the scene, kept in one list in creation order.
// Every path that draws lit geometry restores them, which gives each light a free hardware index
// (never 0, the scene's own light) and sends it to the device; an index that fails is dropped and
// found again on the next restore.
#pragma once

#include <vector>

#include "effect/effect.h"
#include "effect/effect_curves.h"
#include "platform/d3d9/device.h"
#include "platform/d3dx9_math.h"

namespace efEffect {

// A point light of the effects, an effect itself: its reach rises over the attack time and, once a
// fade is started (by its auto light), falls to nothing over the release, after which it ends. It is
// in the effect-light list from its construction to its destruction, which switches its hardware
// light off.
class CLight : public CEffect {
 public:
  // Layer 16, registered at once, level 0; appended to the effect-light list.
  CLight(const D3DXVECTOR3& position, const D3DCOLORVALUE& colour, ease_curve_t curve, double attack, float range);
  ~CLight() override;
  bool Update(double dt) override;

  // Switches its hardware light off and forgets the index.
  void Disable();

  D3DLIGHT9 light{};
  int index = -1;  // the hardware light index; -1: none
  float range;     // full reach
  float factor = 1.0f;
  float level = 0.0f;
  double attack;
  double release = 0.0;
  bool fading = false;
  ease_curve_t curve;
};

}  // namespace efEffect

// The effect-light list, in creation order.
std::vector<efEffect::CLight*>& effect_lights();

// The first index from 1 whose light is off or was never set; sets the light there and switches it
// on (a null light switches it off). D3DERR_INVALIDCALL when every index up to the device's light
// count is taken.
HRESULT AllocEffectLight(int* index, const D3DLIGHT9* light);
// Range and attenuation for a light of `range` with quadratic `factor`; false for a directional light.
bool SetEffectLightRange(D3DLIGHT9* light, float range, float factor);
// Removes every list entry of the light.
void UnlinkEffectLight(const efEffect::CLight* light);

namespace sorvane::effect {

// Sends every listed light to the device (RestoreEffectLights reaches it through the runtime's slot);
// the result of the last device call.
HRESULT restore_effect_lights();

}  // namespace sorvane::effect
