// Catalogue 19 is not built yet: every factory and class of it logs once per id and makes nothing.
#include "effect/catalogue/effect_catalogue_19.h"
#include "effect/effect_dispatcher.h"

CEffect* SpawnEffect4(const D3DXVECTOR3&) { return sorvane::effect::pending_effect("SpawnEffect4"); }
CEffect* SpawnEffect46(const D3DXVECTOR3&) { return sorvane::effect::pending_effect("SpawnEffect46"); }
CEffect* SpawnEffect48(const D3DXVECTOR3&, float, float, int, int, int, int) {
  return sorvane::effect::pending_effect("SpawnEffect48");
}
CEffect* SpawnEffect49(const D3DXVECTOR3&) { return sorvane::effect::pending_effect("SpawnEffect49"); }
CEffect* SpawnEffect50(const D3DXVECTOR3&, int, int) { return sorvane::effect::pending_effect("SpawnEffect50"); }
CEffect* SpawnEffect51(const D3DXVECTOR3&, int, float, bool) {
  return sorvane::effect::pending_effect("SpawnEffect51");
}
CEffect* SpawnEffect53(const D3DXVECTOR3&, int, float, bool) {
  return sorvane::effect::pending_effect("SpawnEffect53");
}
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
CEffect* SpawnEffect404(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect404"); }
CEffect* SpawnEffect405(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect405"); }
CEffect* SpawnEffect412(const D3DXVECTOR3&) { return sorvane::effect::pending_effect("SpawnEffect412"); }
CEffect* SpawnEffect413(const D3DXVECTOR3&) { return sorvane::effect::pending_effect("SpawnEffect413"); }
CEffect* SpawnEffect414(const D3DXVECTOR3&) { return sorvane::effect::pending_effect("SpawnEffect414"); }
CEffect* SpawnEffect423(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect423"); }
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
CEffect* SpawnEffect466(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect466"); }
CEffect* SpawnEffect579(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect579"); }
CEffect* SpawnEffect583(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect583"); }
CEffect* SpawnEffect584(const D3DXVECTOR3&, float, float) { return sorvane::effect::pending_effect("SpawnEffect584"); }
CEffect* SpawnEffect592(const D3DXVECTOR3&, float, int) { return sorvane::effect::pending_effect("SpawnEffect592"); }
CEffect* SpawnEffect593(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect593"); }
CEffect* SpawnEffect594(const D3DXVECTOR3&, int, float, int, int) {
  return sorvane::effect::pending_effect("SpawnEffect594");
}
CEffect* SpawnEffect618(const D3DXVECTOR3&, float, int) { return sorvane::effect::pending_effect("SpawnEffect618"); }
CEffect* SpawnEffect619(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect619"); }
CEffect* SpawnEffect624(const D3DXVECTOR3&, float, int) { return sorvane::effect::pending_effect("SpawnEffect624"); }
CEffect* SpawnEffect625(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect625"); }
CEffect* SpawnEffect628(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect628"); }
CEffect* SpawnEffect631(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect631"); }
CEffect* SpawnEffect654(const D3DXVECTOR3&, const D3DXVECTOR3&, float, int, float) {
  return sorvane::effect::pending_effect("SpawnEffect654");
}
