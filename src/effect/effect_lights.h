// Effect lights: point lights that effects add to the scene, kept in one list in creation order.
// Every path that draws lit geometry restores them, which gives each light a free hardware index
// (never 0, the scene's own light) and sends it to the device; an index that fails is dropped and
// found again on the next restore.
#pragma once

#include <vector>

#include "platform/d3d9/device.h"

namespace efEffect {

// The light record of an effect light: the light and its hardware index (-1: none).
class CLight {
 public:
  D3DLIGHT9 light{};
  int index = -1;

  // Switches its hardware light off and forgets the index.
  void Disable();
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
