// Catalogue 19 is not built yet: every factory and class of it logs once per id and makes nothing.
#include "effect/catalogue/effect_catalogue_19.h"
#include "effect/effect_dispatcher.h"

CEffect* SpawnEffect421(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect421"); }
CEffect* SpawnEffect423(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect423"); }
CEffect* SpawnEffect425(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect425"); }
CEffect* SpawnEffect426(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect426"); }
CEffect* SpawnEffect428(const D3DXVECTOR3&, float, int) { return sorvane::effect::pending_effect("SpawnEffect428"); }
CEffect* SpawnEffect429(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect429"); }
CEffect* SpawnEffect441(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect441"); }
CEffect* SpawnEffect442(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect442"); }
CEffect* SpawnEffect443(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect443"); }
CEffect* SpawnEffect662(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect662"); }
CEffect* efEffect::NewCCurseRain(float, const D3DXVECTOR3&) {
  return sorvane::effect::pending_effect("efEffect::CCurseRain");
}
CEffect* efEffect::NewCTempest(float, const D3DXVECTOR3&) {
  return sorvane::effect::pending_effect("efEffect::CTempest");
}
