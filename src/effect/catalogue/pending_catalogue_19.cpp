// Catalogue 19 is not built yet: every factory and class of it logs once per id and makes nothing.
#include "effect/catalogue/effect_catalogue_19.h"
#include "effect/effect_dispatcher.h"

CEffect* SpawnEffect423(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect423"); }
CEffect* SpawnEffect429(const D3DXVECTOR3&, float) { return sorvane::effect::pending_effect("SpawnEffect429"); }
