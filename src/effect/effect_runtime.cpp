/*
 * Forwards the game's free effect functions to whichever runtime object the slot holds at the time
 * of the call. Nothing is cached between calls, so the same call reaches the null object before a
 * runtime is in place and the real one afterwards. Only the null test, the command building and
 * the deletion of unregistered effects are decided here.
 */
#include "effect/effect_runtime.h"

namespace sorvane::effect {

// Built on the first call, so code that runs during static initialisation can already use the
// slot.
effect_runtime_slot_t& effect_runtime() {
  static effect_runtime_slot_t slot;
  return slot;
}

}  // namespace sorvane::effect

using sorvane::effect::effect_runtime;

// Null is answered before the slot is reached, so it does not set off the absent-runtime notice.
bool EffectRegistryContains(const CEffect* effect) { return effect && effect_runtime()->registry_contains(effect); }
bool UpdateAllEffects(double dt) { return effect_runtime()->update_all(dt); }

CEffect* CreateEffectFromCommand(const EffectCommand& command) { return effect_runtime()->create_effect(command); }

// A null result does not prove failure: ids that are not persistent also give null.
CEffect* PlayEffectAt(int id, const D3DXVECTOR3& position) {
  EffectCommand command;
  command.id = id;
  command.position = position;
  return CreateEffectFromCommand(command);
}

void start_effect(const EffectCommand& command) {
  CEffect* made = CreateEffectFromCommand(command);
  // A registered effect must not be deleted here, since its table entry still points to it.
  if (made && !(made->flags & CEffect::kRegistered)) delete made;
}

void UpdateEffectView() { effect_runtime()->update_view(); }
HRESULT RestoreEffectLights() { return effect_runtime()->restore_lights(); }

CBillboard* SpawnSmokePuff(const D3DXVECTOR3& position, std::uint32_t colour, float size, const D3DXVECTOR3* velocity) {
  return effect_runtime()->smoke_puff(position, colour, size, velocity);
}
CBillboard* SpawnDustPuffs(const D3DXVECTOR3& position, float size) {
  return effect_runtime()->dust_puffs(position, size);
}
efEffect::CSmoke* SpawnSmokeAt(const D3DXVECTOR3& position, float size) {
  return effect_runtime()->smoke_at(position, size);
}

CBillboard* SpawnOrbRing(const D3DXVECTOR3& position, float size, std::uint32_t colour, std::uint32_t target_colour,
                         int layer, double life) {
  return effect_runtime()->orb(position, size, colour, target_colour, layer, life);
}
void SpawnOrbRingRed(const D3DXVECTOR3& position, float radius, float size) {
  effect_runtime()->orb_ring_red(position, radius, size);
}
void SpawnOrbRingBlue(const D3DXVECTOR3& position, float radius, float size) {
  effect_runtime()->orb_ring_blue(position, radius, size);
}
void SpawnOrbRingBlueDouble(const D3DXVECTOR3& position, float radius, float size) {
  effect_runtime()->orb_ring_blue_double(position, radius, size);
}
void SpawnEffect571(const D3DXVECTOR3& position, float radius, float size) {
  effect_runtime()->orb_ring_571(position, radius, size);
}
// The index is passed on unchecked, so 8 still reaches the runtime object.
void SpawnOrbRingColored(const D3DXVECTOR3& position, int colour_index, float radius, float size) {
  effect_runtime()->orb_ring_colored(position, colour_index, radius, size);
}
