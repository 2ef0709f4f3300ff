// The parts of catalogue 17 not built yet: each factory and class logs once per id and makes nothing.
#include "effect/catalogue/effect_catalogue_17.h"
#include "effect/effect_dispatcher.h"

CEffect* SpawnEffect69(const D3DXVECTOR3&, const D3DXVECTOR3&, float, bool, float) {
  return sorvane::effect::pending_effect("SpawnEffect69");
}
CEffect* SpawnEffect70(const D3DXVECTOR3&, const D3DXVECTOR3&, float, bool, float) {
  return sorvane::effect::pending_effect("SpawnEffect70");
}
CEffect* SpawnEffect71(const D3DXVECTOR3&, const D3DXVECTOR3&, float, bool, float) {
  return sorvane::effect::pending_effect("SpawnEffect71");
}
CEffect* SpawnEffect74(const D3DXVECTOR3&, const D3DXVECTOR3&, std::uint32_t, float, float) {
  return sorvane::effect::pending_effect("SpawnEffect74");
}
CEffect* SpawnEffect75(const D3DXVECTOR3&, const D3DXVECTOR3&, std::uint32_t, float, float) {
  return sorvane::effect::pending_effect("SpawnEffect75");
}
CEffect* SpawnEffect76(const D3DXVECTOR3&, const D3DXVECTOR3&, std::uint32_t, float, int, float) {
  return sorvane::effect::pending_effect("SpawnEffect76");
}
CEffect* SpawnEffect105(const EffectCommand&) { return sorvane::effect::pending_effect("SpawnEffect105"); }
CEffect* SpawnEffect271(const D3DXVECTOR3&, const D3DXVECTOR3&, std::uint32_t, float, float) {
  return sorvane::effect::pending_effect("SpawnEffect271");
}
CEffect* SpawnEffect272(const D3DXVECTOR3&, const D3DXVECTOR3&, std::uint32_t, float, float) {
  return sorvane::effect::pending_effect("SpawnEffect272");
}
CEffect* SpawnEffect273(const D3DXVECTOR3&, const D3DXVECTOR3&, std::uint32_t, float, float) {
  return sorvane::effect::pending_effect("SpawnEffect273");
}
