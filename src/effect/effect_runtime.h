// The effect runtime as the rest of the game reaches it: the registry, the dispatcher, the per-frame
// update, the view and lights refresh, and the smoke and orb-ring makers that battle code calls
// directly. The runtime itself is one object in a slot; while the effect runtime is not in place (a
// run that starts only part of the game, or before it starts), the null object answers as an
// absent runtime (no effect is made, nothing is registered) and logs that once. The free functions below keep the
// game's names and forward to the object in the slot.
#pragma once

#include <cstdint>

#include "core/absent_part_notice.h"
#include "core/service_slot.h"
#include "effect/effect.h"
#include "effect/effect_command.h"
#include "platform/d3dx9_math.h"
#include "platform/win_types.h"

class CBillboard;
namespace efEffect {
class CSmoke;
}  // namespace efEffect

namespace sorvane::effect {

class effect_runtime_t {
 public:
  virtual ~effect_runtime_t() = default;

  // Registry: the slot given to the effect for the mode, or -1 when it is refused.
  virtual int register_effect(CEffect& effect, int mode) = 0;
  virtual void release_effect(CEffect& effect) = 0;
  virtual bool registry_contains(const CEffect* effect) = 0;

  // The dispatcher: the created effect for the persistent ids, null for all others.
  virtual CEffect* create_effect(const EffectCommand& command) = 0;
  virtual bool update_all(double dt) = 0;
  virtual void update_view() = 0;
  virtual HRESULT restore_lights() = 0;

  // Smoke and dust.
  virtual CBillboard* smoke_puff(const D3DXVECTOR3& position, std::uint32_t colour, float size,
                                 const D3DXVECTOR3* velocity) = 0;
  // The second of the two puffs, or null; the smoke made, or null.
  virtual CBillboard* dust_puffs(const D3DXVECTOR3& position, float size) = 0;
  virtual efEffect::CSmoke* smoke_at(const D3DXVECTOR3& position, float size) = 0;

  // Orb rings.
  virtual CBillboard* orb(const D3DXVECTOR3& position, float size, std::uint32_t colour, std::uint32_t target_colour,
                          int layer, double life) = 0;
  virtual void orb_ring_red(const D3DXVECTOR3& position, float radius, float size) = 0;
  virtual void orb_ring_blue(const D3DXVECTOR3& position, float radius, float size) = 0;
  virtual void orb_ring_blue_double(const D3DXVECTOR3& position, float radius, float size) = 0;
  virtual void orb_ring_571(const D3DXVECTOR3& position, float radius, float size) = 0;
  virtual void orb_ring_colored(const D3DXVECTOR3& position, int colour_index, float radius, float size) = 0;
};

// The slot's object while no effect runtime is in place: nothing is made or registered.
class null_effect_runtime_t final : public effect_runtime_t {
 public:
  int register_effect(CEffect&, int) override { return notice.Answer(-1); }
  void release_effect(CEffect&) override { notice.Note(); }
  bool registry_contains(const CEffect*) override { return notice.Answer(false); }
  CEffect* create_effect(const EffectCommand&) override { return notice.Answer<CEffect*>(nullptr); }
  bool update_all(double) override { return notice.Answer(true); }
  void update_view() override { notice.Note(); }
  HRESULT restore_lights() override { return notice.Answer<HRESULT>(S_OK); }
  CBillboard* smoke_puff(const D3DXVECTOR3&, std::uint32_t, float, const D3DXVECTOR3*) override {
    return notice.Answer<CBillboard*>(nullptr);
  }
  CBillboard* dust_puffs(const D3DXVECTOR3&, float) override { return notice.Answer<CBillboard*>(nullptr); }
  efEffect::CSmoke* smoke_at(const D3DXVECTOR3&, float) override { return notice.Answer<efEffect::CSmoke*>(nullptr); }
  CBillboard* orb(const D3DXVECTOR3&, float, std::uint32_t, std::uint32_t, int, double) override {
    return notice.Answer<CBillboard*>(nullptr);
  }
  void orb_ring_red(const D3DXVECTOR3&, float, float) override { notice.Note(); }
  void orb_ring_blue(const D3DXVECTOR3&, float, float) override { notice.Note(); }
  void orb_ring_blue_double(const D3DXVECTOR3&, float, float) override { notice.Note(); }
  void orb_ring_571(const D3DXVECTOR3&, float, float) override { notice.Note(); }
  void orb_ring_colored(const D3DXVECTOR3&, int, float, float) override { notice.Note(); }

  AbsentPartNotice notice{"effect runtime"};
};

using effect_runtime_slot_t = ServiceSlot<effect_runtime_t, null_effect_runtime_t>;

// The program's one slot.
effect_runtime_slot_t& effect_runtime();

}  // namespace sorvane::effect

// Registry.
bool EffectRegistryContains(const CEffect* effect);
bool UpdateAllEffects(double dt);

// Dispatcher.
CEffect* CreateEffectFromCommand(const EffectCommand& command);
// A command with the id and the position, scale 1.0 and every other field 0.
CEffect* PlayEffectAt(int id, const D3DXVECTOR3& position);
// Starts an effect that its requester does not keep (an id a table names). A lasting effect handed
// back outside the registry would neither run nor end: it is deleted at once. One in the registry
// runs there until it ends.
void start_effect(const EffectCommand& command);

// View and lights, refreshed by every code path that draws effects.
void UpdateEffectView();
HRESULT RestoreEffectLights();

// Smoke: one puff (velocity may be null); two grey puffs, giving the second (null when it was not
// made); one ring of smoke, giving it (null when it was not made).
CBillboard* SpawnSmokePuff(const D3DXVECTOR3& position, std::uint32_t colour, float size, const D3DXVECTOR3* velocity);
CBillboard* SpawnDustPuffs(const D3DXVECTOR3& position, float size);
efEffect::CSmoke* SpawnSmokeAt(const D3DXVECTOR3& position, float size);

// Orb rings.
CBillboard* SpawnOrbRing(const D3DXVECTOR3& position, float size, std::uint32_t colour, std::uint32_t target_colour,
                         int layer, double life);
void SpawnOrbRingRed(const D3DXVECTOR3& position, float radius, float size);
void SpawnOrbRingBlue(const D3DXVECTOR3& position, float radius, float size);
void SpawnOrbRingBlueDouble(const D3DXVECTOR3& position, float radius, float size);
void SpawnEffect571(const D3DXVECTOR3& position, float radius, float size);
// colour_index 0 to 7; any other index makes nothing and logs one line.
void SpawnOrbRingColored(const D3DXVECTOR3& position, int colour_index, float radius, float size);
