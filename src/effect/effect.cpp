/*
 * Keeps an effect's registration in step with its lifetime: a non-zero mode registers it during
 * construction, the destructor withdraws it, and kRegistered makes a repeated Register or
 * Unregister do nothing.
 */
#include "effect/effect.h"

#include "effect/effect_registry.h"
#include "effect/effect_runtime.h"

CEffect::CEffect(int layer_number, double start_time, int mode)
    : layer(layer_number),
      // An effect made by the update of a mask-2 effect pauses with its maker.
      update_mask(g_effectMask2Flag ? 2u : 1u),
      sound_volume(sorvane::effect::registry().sound_volume),
      time(start_time) {
  if (mode != 0) Register(mode);
}

CEffect::~CEffect() { Unregister(); }

void CEffect::Register(int mode) {
  if (flags & kRegistered) return;
  const int given = sorvane::effect::effect_runtime()->register_effect(*this, mode);
  if (given < 0) return;
  slot = given;
  flags |= kRegistered;
}

void CEffect::Unregister() {
  if (!(flags & kRegistered)) return;
  flags &= ~kRegistered;
  sorvane::effect::effect_runtime()->release_effect(*this);
  // Cleared last, so release_effect still finds the slot number in the effect.
  slot = -1;
}
