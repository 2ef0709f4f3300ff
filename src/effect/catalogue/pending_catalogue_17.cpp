// The parts of catalogue 17 not built yet: each factory and class logs once per id and makes nothing.
#include "effect/catalogue/effect_catalogue_17.h"
#include "effect/catalogue/smoke_and_explosions.h"
#include "effect/effect_dispatcher.h"

// The parameters are unnamed because none is read, but their types must stay as declared in the
// headers: a changed type would define another overload and leave the declared one without a body.
// The string is the factory's own name, so it has to differ from entry to entry for the log to
// tell them apart.
CEffect* SpawnEffect99(const EffectCommand&) { return sorvane::effect::pending_effect("SpawnEffect99"); }
CEffect* SpawnEffect100(const EffectCommand&) { return sorvane::effect::pending_effect("SpawnEffect100"); }
CEffect* SpawnEffect101(const EffectCommand&) { return sorvane::effect::pending_effect("SpawnEffect101"); }
CEffect* SpawnEffect146(const EffectCommand&) { return sorvane::effect::pending_effect("SpawnEffect146"); }
CEffect* SpawnEffect149(const EffectCommand&) { return sorvane::effect::pending_effect("SpawnEffect149"); }
// The result of pending_effect is passed straight on, here as in the other factories that return
// an effect, so their callers see whatever it gives.
CEffect* SpawnEffect336(const D3DXVECTOR3&, int, float, int) {
  return sorvane::effect::pending_effect("SpawnEffect336");
}
CEffect* SpawnEffect338(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect338"); }
CEffect* SpawnEffect534(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect534"); }
CEffect* SpawnEffect535(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect535"); }
CEffect* SpawnEffect536(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect536"); }
CEffect* SpawnEffect563(const D3DXVECTOR3&) { return sorvane::effect::pending_effect("SpawnEffect563"); }
CEffect* SpawnEffect649(const D3DXVECTOR3&, float, int) { return sorvane::effect::pending_effect("SpawnEffect649"); }
CEffect* SpawnEffect651(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect651"); }
CEffect* SpawnEffect663(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect663"); }
CEffect* SpawnEffect664(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect664"); }
CEffect* SpawnEffect668(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect668"); }
CEffect* SpawnEffect679(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect679"); }
CEffect* SpawnEffect680(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect680"); }
// Returns nothing, so the result is dropped and a caller gets no sign beyond the log line.
void SpawnIceCrystal(const D3DXVECTOR3&, float) { sorvane::effect::pending_effect("SpawnIceCrystal"); }
