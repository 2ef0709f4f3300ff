// Catalogue 18 is not built yet: every factory and class of it logs once per id and makes nothing.
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/effect_dispatcher.h"

CBillboard* SpawnSmokeColumnOverlay(const D3DXVECTOR3*, std::uint32_t, float, float, int, double, double) {
  sorvane::effect::pending_effect("SpawnSmokeColumnOverlay");
  return nullptr;
}
double SpawnSlashFlashes(const D3DXVECTOR3&, std::uint32_t, float, float, std::uint32_t) {
  sorvane::effect::pending_effect("SpawnSlashFlashes");
  return 0.025;
}
CEffect* SpawnEffect1(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect1"); }
CEffect* SpawnEffect7(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect7"); }
CEffect* SpawnEffect8(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect8"); }
CEffect* SpawnEffect60(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect60"); }
CEffect* SpawnEffect61(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect61"); }
CEffect* SpawnEffect65(const D3DXVECTOR3&, float, float) { return sorvane::effect::pending_effect("SpawnEffect65"); }
CEffect* SpawnEffect106(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect106"); }
CEffect* SpawnEffect137(const EffectCommand&) { return sorvane::effect::pending_effect("SpawnEffect137"); }
CEffect* SpawnEffect138(const EffectCommand&) { return sorvane::effect::pending_effect("SpawnEffect138"); }
CEffect* SpawnEffect144(const EffectCommand&) { return sorvane::effect::pending_effect("SpawnEffect144"); }
CEffect* SpawnEffect157(const D3DXVECTOR3&, std::uint32_t, float) {
  return sorvane::effect::pending_effect("SpawnEffect157");
}
CEffect* SpawnEffect159(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect159"); }
CEffect* SpawnEffect175(const D3DXVECTOR3&, float, float) { return sorvane::effect::pending_effect("SpawnEffect175"); }
CEffect* SpawnEffect176(const D3DXVECTOR3&, float, float) { return sorvane::effect::pending_effect("SpawnEffect176"); }
CEffect* SpawnEffect180(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect180"); }
CEffect* SpawnEffect181(const D3DXVECTOR3&, float, int) { return sorvane::effect::pending_effect("SpawnEffect181"); }
CEffect* SpawnEffect182(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect182"); }
CEffect* SpawnEffect184(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect184"); }
CEffect* SpawnEffect185(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect185"); }
CEffect* SpawnEffect186(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect186"); }
CEffect* SpawnEffect187(const D3DXVECTOR3&, bool, float) { return sorvane::effect::pending_effect("SpawnEffect187"); }
CEffect* SpawnEffect197(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect197"); }
CEffect* SpawnEffect198(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect198"); }
CEffect* SpawnEffect199(const D3DXVECTOR3&, float, float, float) {
  return sorvane::effect::pending_effect("SpawnEffect199");
}
CEffect* SpawnEffect200(const D3DXVECTOR3&, float, float, float) {
  return sorvane::effect::pending_effect("SpawnEffect200");
}
CEffect* SpawnEffect201(const D3DXVECTOR3&, float, float, float) {
  return sorvane::effect::pending_effect("SpawnEffect201");
}
CEffect* SpawnEffect202(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect202"); }
CEffect* SpawnEffect205(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect205"); }
CEffect* SpawnEffect206(const D3DXVECTOR3&, float, float) { return sorvane::effect::pending_effect("SpawnEffect206"); }
CEffect* SpawnEffect208(const D3DXVECTOR3&, float, float) { return sorvane::effect::pending_effect("SpawnEffect208"); }
CEffect* SpawnEffect209(const EffectCommand&) { return sorvane::effect::pending_effect("SpawnEffect209"); }
CEffect* SpawnEffect210(const EffectCommand&) { return sorvane::effect::pending_effect("SpawnEffect210"); }
CEffect* SpawnEffect213(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect213"); }
CEffect* SpawnEffect214(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect214"); }
CEffect* SpawnEffect215(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect215"); }
CEffect* SpawnEffect222(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect222"); }
CEffect* SpawnEffect223(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect223"); }
CEffect* SpawnEffect224(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect224"); }
CEffect* SpawnEffect228(const D3DXVECTOR3&, int, float, std::uint32_t) {
  return sorvane::effect::pending_effect("SpawnEffect228");
}
CEffect* SpawnEffect241(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect241"); }
CEffect* SpawnEffect242(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect242"); }
CEffect* SpawnEffect252(const D3DXVECTOR3&, bool, float, int, int, int, int, int, int) {
  return sorvane::effect::pending_effect("SpawnEffect252");
}
CEffect* SpawnEffect255(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect255"); }
CEffect* SpawnEffect308(const D3DXVECTOR3&, bool, float, float, float, float, float, int) {
  return sorvane::effect::pending_effect("SpawnEffect308");
}
CEffect* SpawnEffect333(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect333"); }
CEffect* SpawnEffect334(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect334"); }
CEffect* SpawnEffect335(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect335"); }
CEffect* SpawnEffect398(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect398"); }
CEffect* SpawnEffect433(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect433"); }
CEffect* SpawnEffect435(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect435"); }
CEffect* SpawnEffect451(const D3DXVECTOR3&, float, float) { return sorvane::effect::pending_effect("SpawnEffect451"); }
CEffect* SpawnEffect452(const D3DXVECTOR3&, float, float) { return sorvane::effect::pending_effect("SpawnEffect452"); }
CEffect* SpawnEffect463(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect463"); }
CEffect* SpawnEffect465(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect465"); }
CEffect* SpawnEffect468(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect468"); }
CEffect* SpawnEffect507(const D3DXVECTOR3&) { return sorvane::effect::pending_effect("SpawnEffect507"); }
CEffect* SpawnEffect508(const D3DXVECTOR3&) { return sorvane::effect::pending_effect("SpawnEffect508"); }
CEffect* SpawnEffect528(const D3DXVECTOR3&) { return sorvane::effect::pending_effect("SpawnEffect528"); }
CEffect* SpawnEffect529(const D3DXVECTOR3&) { return sorvane::effect::pending_effect("SpawnEffect529"); }
CEffect* SpawnEffect530(const D3DXVECTOR3&) { return sorvane::effect::pending_effect("SpawnEffect530"); }
CEffect* SpawnEffect531(const D3DXVECTOR3&) { return sorvane::effect::pending_effect("SpawnEffect531"); }
CEffect* SpawnEffect532(const D3DXVECTOR3&) { return sorvane::effect::pending_effect("SpawnEffect532"); }
CEffect* SpawnEffect533(const D3DXVECTOR3&) { return sorvane::effect::pending_effect("SpawnEffect533"); }
CEffect* SpawnEffect540(const D3DXVECTOR3&) { return sorvane::effect::pending_effect("SpawnEffect540"); }
CEffect* SpawnEffect541(const D3DXVECTOR3&, bool, float, int, float) {
  return sorvane::effect::pending_effect("SpawnEffect541");
}
CEffect* SpawnEffect545(const D3DXVECTOR3&, bool, float) { return sorvane::effect::pending_effect("SpawnEffect545"); }
CEffect* SpawnEffect546(const D3DXVECTOR3&, int) { return sorvane::effect::pending_effect("SpawnEffect546"); }
CEffect* SpawnEffect553(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect553"); }
CEffect* SpawnEffect575(const D3DXVECTOR3&, float, float) { return sorvane::effect::pending_effect("SpawnEffect575"); }
CEffect* SpawnEffect602(const D3DXVECTOR3&, float, float) { return sorvane::effect::pending_effect("SpawnEffect602"); }
CEffect* SpawnEffect603(const D3DXVECTOR3&, float, float) { return sorvane::effect::pending_effect("SpawnEffect603"); }
CEffect* SpawnEffect604(const D3DXVECTOR3&, float, float) { return sorvane::effect::pending_effect("SpawnEffect604"); }
CEffect* SpawnEffect612(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect612"); }
CEffect* SpawnEffect636(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect636"); }
CEffect* SpawnEffect655(const D3DXVECTOR3&, std::uint32_t, float, int, float, float) {
  return sorvane::effect::pending_effect("SpawnEffect655");
}
CEffect* SpawnEffect656(const D3DXVECTOR3&, float, float) { return sorvane::effect::pending_effect("SpawnEffect656"); }
CEffect* SpawnEffect666(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect666"); }
CEffect* SpawnEffect671(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect671"); }
CEffect* SpawnEffect672(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect672"); }
CEffect* SpawnEffect673(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect673"); }
CEffect* SpawnEffect674(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect674"); }
CEffect* SpawnEffect675(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect675"); }
CEffect* SpawnEffect691(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect691"); }
CEffect* SpawnEffect692(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect692"); }
CEffect* SpawnEffect693(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect693"); }
CEffect* SpawnEffect694(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect694"); }
CEffect* SpawnHitImpact(const D3DXVECTOR3&, bool, float, float, float, float, float, int, int, int) {
  return sorvane::effect::pending_effect("SpawnHitImpact");
}
CEffect* SpawnLightningBolts(const D3DXVECTOR3&, float, float, float) {
  return sorvane::effect::pending_effect("SpawnLightningBolts");
}

CEffect* efEffect::NewCCrush(const D3DXVECTOR3&, const D3DXVECTOR3&) {
  return sorvane::effect::pending_effect("efEffect::CCrush");
}
CEffect* efEffect::NewCFireStorm(float, const D3DXVECTOR3&) {
  return sorvane::effect::pending_effect("efEffect::CFireStorm");
}
CEffect* efEffect::NewCHealing(float, float, const D3DXVECTOR3&, float, std::uint32_t, int, float) {
  return sorvane::effect::pending_effect("efEffect::CHealing");
}
CEffect* efEffect::NewCHoumeizan(float, const D3DXVECTOR3&) {
  return sorvane::effect::pending_effect("efEffect::CHoumeizan");
}
CEffect* efEffect::NewCLindelSkill7(float, const D3DXVECTOR3&, int, float) {
  return sorvane::effect::pending_effect("efEffect::CLindelSkill7");
}
CEffect* efEffect::NewCMoveFire(float, const D3DXVECTOR3&, const D3DXVECTOR3&, std::uint32_t, float) {
  return sorvane::effect::pending_effect("efEffect::CMoveFire");
}
CEffect* efEffect::NewCSwordSkill(float, float, const D3DXVECTOR3&, float, int) {
  return sorvane::effect::pending_effect("efEffect::CSwordSkill");
}
