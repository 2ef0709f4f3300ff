// Catalogue 19 is not built yet: every factory and class of it logs once per id and makes nothing.
#include "effect/catalogue/effect_catalogue_19.h"
#include "effect/effect_dispatcher.h"

CEffect* SpawnEffect78(const D3DXVECTOR3&, const D3DXVECTOR3&, float) {
  return sorvane::effect::pending_effect("SpawnEffect78");
}
CEffect* SpawnEffect79(const D3DXVECTOR3&, const D3DXVECTOR3&, float) {
  return sorvane::effect::pending_effect("SpawnEffect79");
}
CEffect* SpawnEffect400(const D3DXVECTOR3&, const D3DXVECTOR3&, float, int, float) {
  return sorvane::effect::pending_effect("SpawnEffect400");
}
CEffect* SpawnEffect401(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect401"); }
CEffect* SpawnEffect421(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect421"); }
CEffect* SpawnEffect423(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect423"); }
CEffect* SpawnEffect425(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect425"); }
CEffect* SpawnEffect426(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect426"); }
CEffect* SpawnEffect428(const D3DXVECTOR3&, float, int) { return sorvane::effect::pending_effect("SpawnEffect428"); }
CEffect* SpawnEffect429(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect429"); }
CEffect* SpawnEffect436(const D3DXVECTOR3&, const D3DXVECTOR3&) {
  return sorvane::effect::pending_effect("SpawnEffect436");
}
CEffect* SpawnEffect437(const D3DXVECTOR3&, float, int) { return sorvane::effect::pending_effect("SpawnEffect437"); }
CEffect* SpawnEffect438(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect438"); }
CEffect* SpawnEffect439(const D3DXVECTOR3&, const D3DXVECTOR3&, float) {
  return sorvane::effect::pending_effect("SpawnEffect439");
}
CEffect* SpawnEffect440(const D3DXVECTOR3&, const D3DXVECTOR3&, float) {
  return sorvane::effect::pending_effect("SpawnEffect440");
}
CEffect* SpawnEffect441(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect441"); }
CEffect* SpawnEffect442(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect442"); }
CEffect* SpawnEffect443(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect443"); }
CEffect* SpawnEffect445(const D3DXVECTOR3&, const D3DXVECTOR3&, float) {
  return sorvane::effect::pending_effect("SpawnEffect445");
}
CEffect* SpawnEffect446(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect446"); }
CEffect* SpawnEffect447(const D3DXVECTOR3&, const D3DXVECTOR3&, float) {
  return sorvane::effect::pending_effect("SpawnEffect447");
}
CEffect* SpawnEffect448(const char*, const D3DXVECTOR3&, const D3DXVECTOR3&) {
  return sorvane::effect::pending_effect("SpawnEffect448");
}
CEffect* SpawnEffect450(const D3DXVECTOR3&, const D3DXVECTOR3&) {
  return sorvane::effect::pending_effect("SpawnEffect450");
}
CEffect* SpawnEffect654(const D3DXVECTOR3&, const D3DXVECTOR3&, float, int, float) {
  return sorvane::effect::pending_effect("SpawnEffect654");
}
CEffect* SpawnEffect662(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect662"); }
CEffect* efEffect::NewCCurseRain(float, const D3DXVECTOR3&) {
  return sorvane::effect::pending_effect("efEffect::CCurseRain");
}
CEffect* efEffect::NewCTempest(float, const D3DXVECTOR3&) {
  return sorvane::effect::pending_effect("efEffect::CTempest");
}
