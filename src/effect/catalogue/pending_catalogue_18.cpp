// Catalogue 18 is not built yet: every factory and class of it logs once per id and makes nothing.
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/effect_dispatcher.h"

bool tween_polar(void* out, const void* base, double, double, float (*)(double), const void*, const void*) {
  // The swing is not built yet: the anchor stays where the quad's description put it.
  static_cast<float*>(out)[0] = static_cast<const float*>(base)[0];
  static_cast<float*>(out)[1] = static_cast<const float*>(base)[1];
  return true;
}
CEffect* SpawnEffect206(const D3DXVECTOR3&, float, float) { return sorvane::effect::pending_effect("SpawnEffect206"); }
CEffect* SpawnEffect228(const D3DXVECTOR3&, int, float, std::uint32_t) {
  return sorvane::effect::pending_effect("SpawnEffect228");
}
