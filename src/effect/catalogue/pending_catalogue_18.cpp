// Catalogue 18 is not built yet: every factory and class of it logs once per id and makes nothing.
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/effect_dispatcher.h"

double SpawnSlashFlashes(const D3DXVECTOR3&, std::uint32_t, float, float, std::uint32_t) {
  sorvane::effect::pending_effect("SpawnSlashFlashes");
  return 0.025;
}
CEffect* SpawnEffect61(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect61"); }
CEffect* SpawnEffect65(const D3DXVECTOR3&, float, float) { return sorvane::effect::pending_effect("SpawnEffect65"); }
CEffect* SpawnEffect157(const D3DXVECTOR3&, std::uint32_t, float) {
  return sorvane::effect::pending_effect("SpawnEffect157");
}
CEffect* SpawnEffect159(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect159"); }
CEffect* SpawnEffect175(const D3DXVECTOR3&, float, float) { return sorvane::effect::pending_effect("SpawnEffect175"); }
CEffect* SpawnEffect176(const D3DXVECTOR3&, float, float) { return sorvane::effect::pending_effect("SpawnEffect176"); }
CEffect* SpawnEffect180(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect180"); }
CEffect* SpawnEffect181(const D3DXVECTOR3&, float, int) { return sorvane::effect::pending_effect("SpawnEffect181"); }
CEffect* SpawnEffect184(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect184"); }
CEffect* SpawnEffect185(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect185"); }
CEffect* SpawnEffect186(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect186"); }
CEffect* SpawnEffect187(const D3DXVECTOR3&, bool, float) { return sorvane::effect::pending_effect("SpawnEffect187"); }
CEffect* SpawnEffect197(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect197"); }
CEffect* SpawnEffect198(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect198"); }
CEffect* SpawnEffect202(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect202"); }
CEffect* SpawnEffect205(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect205"); }
CEffect* SpawnEffect206(const D3DXVECTOR3&, float, float) { return sorvane::effect::pending_effect("SpawnEffect206"); }
CEffect* SpawnEffect208(const D3DXVECTOR3&, float, float) { return sorvane::effect::pending_effect("SpawnEffect208"); }
CEffect* SpawnEffect209(const EffectCommand&) { return sorvane::effect::pending_effect("SpawnEffect209"); }
CEffect* SpawnEffect210(const EffectCommand&) { return sorvane::effect::pending_effect("SpawnEffect210"); }
CEffect* SpawnEffect222(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect222"); }
CEffect* SpawnEffect223(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect223"); }
CEffect* SpawnEffect224(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect224"); }
CEffect* SpawnEffect228(const D3DXVECTOR3&, int, float, std::uint32_t) {
  return sorvane::effect::pending_effect("SpawnEffect228");
}
CEffect* SpawnEffect255(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect255"); }
CEffect* SpawnEffect398(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect398"); }
CEffect* SpawnEffect433(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect433"); }
CEffect* SpawnEffect435(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect435"); }
CEffect* SpawnEffect451(const D3DXVECTOR3&, float, float) { return sorvane::effect::pending_effect("SpawnEffect451"); }
CEffect* SpawnEffect452(const D3DXVECTOR3&, float, float) { return sorvane::effect::pending_effect("SpawnEffect452"); }
CEffect* SpawnEffect465(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect465"); }
CEffect* SpawnEffect507(const D3DXVECTOR3&) { return sorvane::effect::pending_effect("SpawnEffect507"); }
CEffect* SpawnEffect508(const D3DXVECTOR3&) { return sorvane::effect::pending_effect("SpawnEffect508"); }
CEffect* SpawnEffect575(const D3DXVECTOR3&, float, float) { return sorvane::effect::pending_effect("SpawnEffect575"); }
CEffect* SpawnEffect602(const D3DXVECTOR3&, float, float) { return sorvane::effect::pending_effect("SpawnEffect602"); }
CEffect* SpawnEffect603(const D3DXVECTOR3&, float, float) { return sorvane::effect::pending_effect("SpawnEffect603"); }
CEffect* SpawnEffect604(const D3DXVECTOR3&, float, float) { return sorvane::effect::pending_effect("SpawnEffect604"); }
CEffect* SpawnEffect636(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect636"); }
CEffect* SpawnEffect666(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect666"); }
CEffect* efEffect::NewCCrush(const D3DXVECTOR3&, const D3DXVECTOR3&) {
  return sorvane::effect::pending_effect("efEffect::CCrush");
}
CEffect* efEffect::NewCFireStorm(float, const D3DXVECTOR3&) {
  return sorvane::effect::pending_effect("efEffect::CFireStorm");
}
CEffect* efEffect::NewCGodPower(const D3DXVECTOR3&, const D3DXVECTOR3&, float, int) {
  return sorvane::effect::pending_effect("efEffect::CGodPower");
}
CEffect* efEffect::NewCKnifeSkill(const D3DXVECTOR3&, std::uint32_t, float, float, float) {
  return sorvane::effect::pending_effect("efEffect::CKnifeSkill");
}
CEffect* efEffect::NewCRotateBlow(const D3DXVECTOR3&, bool, double, float, float) {
  return sorvane::effect::pending_effect("efEffect::CRotateBlow");
}
