/*
 * Forwards the calls of the battle, the 3D field and the scenario and title screens to one effect
 * runtime. Three adapter objects without data of their own stand behind three slots; StartEffects
 * puts their addresses there and StopEffects takes them out again. They share the program's single
 * effect view and the effect registry, so a stale mark, layer or draw mask set through one adapter
 * holds for the others too. The screen adapter refreshes view and lights itself before it updates
 * effects, while the other two offer those steps as separate calls.
 */
#include "effect/effect_services.h"

#include "adv/layers/screen_effects.h"
#include "effect/catalogue/orb_rings.h"
#include "effect/catalogue/small_spawners.h"
#include "effect/effect_dispatcher.h"
#include "effect/effect_lights.h"
#include "effect/effect_registry.h"
#include "effect/effect_runtime.h"
#include "effect/effect_sound.h"
#include "effect/effect_view.h"
#include "effect/particle_toolkit.h"
#include "effect/scene_particles.h"
#include "field/field_effects.h"

namespace {

using sorvane::effect::registry;

// The view and the lights, as every path that draws effects refreshes them.
HRESULT refresh_view_and_lights() {
  // The view refresh reports nothing, so the result returned here tells about the lights alone.
  UpdateEffectView(&effect_view());
  return sorvane::effect::restore_effect_lights();
}

// The battle's runtime: the registry, update, view and lights and the dispatcher, with the smoke puff,
// the orb rings, the dust puffs and the smoke at a point, whose bodies the catalogue holds.
class runtime_service_t final : public sorvane::effect::effect_runtime_t {
 public:
  int register_effect(CEffect& effect, int mode) override { return sorvane::effect::register_in_table(effect, mode); }
  void release_effect(CEffect& effect) override { sorvane::effect::release_from_table(effect); }
  bool registry_contains(const CEffect* effect) override { return sorvane::effect::table_contains(effect); }
  CEffect* create_effect(const EffectCommand& command) override {
    return sorvane::effect::dispatch_effect_command(command);
  }
  bool update_all(double dt) override { return sorvane::effect::update_all_effects(dt); }
  void update_view() override { UpdateEffectView(&effect_view()); }
  HRESULT restore_lights() override { return sorvane::effect::restore_effect_lights(); }
  CBillboard* smoke_puff(const D3DXVECTOR3& position, std::uint32_t colour, float size,
                         const D3DXVECTOR3* velocity) override {
    return sorvane::effect::smoke_puff(position, colour, size, velocity);
  }
  CBillboard* dust_puffs(const D3DXVECTOR3& position, float size) override {
    return sorvane::effect::dust_puffs(position, size);
  }
  efEffect::CSmoke* smoke_at(const D3DXVECTOR3& position, float size) override {
    return sorvane::effect::smoke_at(position, size);
  }
  CBillboard* orb(const D3DXVECTOR3& position, float size, std::uint32_t colour, std::uint32_t target_colour, int layer,
                  double life) override {
    return sorvane::effect::orb(position, size, colour, target_colour, layer, life);
  }
  void orb_ring_red(const D3DXVECTOR3& position, float radius, float size) override {
    sorvane::effect::orb_ring_red(position, radius, size);
  }
  void orb_ring_blue(const D3DXVECTOR3& position, float radius, float size) override {
    sorvane::effect::orb_ring_blue(position, radius, size);
  }
  void orb_ring_blue_double(const D3DXVECTOR3& position, float radius, float size) override {
    sorvane::effect::orb_ring_blue_double(position, radius, size);
  }
  void orb_ring_571(const D3DXVECTOR3& position, float radius, float size) override {
    sorvane::effect::orb_ring_571(position, radius, size);
  }
  void orb_ring_colored(const D3DXVECTOR3& position, int colour_index, float radius, float size) override {
    sorvane::effect::orb_ring_colored(position, colour_index, radius, size);
  }
};

// The 3D field's view of the runtime.
class field_service_t final : public sorvane::field::field_effects_t {
 public:
  void update_view() override { UpdateEffectView(&effect_view()); }
  // Clears the flag alone: matrices, fog and viewport numbers stay as last captured until
  // UpdateEffectView sets the flag to 1 again.
  void clear_view_mark() override { effect_view().valid = 0; }
  HRESULT restore_lights() override { return sorvane::effect::restore_effect_lights(); }
  void update_all(double dt) override { UpdateAllEffects(dt); }
  void draw_range(int count) override { DrawEffectRange(count); }
  // The cast keeps the mask's bits, so -1 arrives as 0xFFFFFFFF with every bit set.
  void draw_layer(int layer, int mask) override { DrawEffectLayer(layer, static_cast<std::uint32_t>(mask)); }
  void clear_all() override { ClearAllEffects(); }
  int play_sound(const char* cue, int percent, double delay) override { return PlayEffectSound(cue, percent, delay); }
  int entry_count() override { return static_cast<int>(registry().table.size()); }
  int free_count() override { return static_cast<int>(registry().free_list.size()); }
  int live_count(int layer) override { return sorvane::effect::live_count(layer); }
  // Writes straight into the registry: the layer stays in force after this call until something
  // sets it again.
  void set_current_layer(int layer) override { registry().current_layer = layer; }
  void set_draw_mask(int mask) override { registry().draw_mask = static_cast<std::uint32_t>(mask); }
};

// The scenario's and the title's view of the runtime.
class screen_service_t final : public screen_effects_t {
 public:
  // View and lights come first, so effects updated in this step find the current camera. The
  // result of restoring the lights is dropped, so a failure there does not stop the step.
  void advance(double dt, std::uint32_t run_mask) override {
    refresh_view_and_lights();
    // The scope needs a name: it then lives to the end of the function and spans UpdateAllEffects,
    // while an unnamed temporary would be destroyed before that call.
    const sorvane::effect::run_mask_scope_t scope(run_mask);
    UpdateAllEffects(dt);
  }
  void refresh() override { refresh_view_and_lights(); }
  void draw_layer(int layer, std::uint32_t mask) override { DrawEffectLayer(layer, mask); }
  void mark_view_stale() override { effect_view().valid = 0; }
  void clear_all() override { ClearAllEffects(); }
};

// Built on the first call and kept until the program ends, so the address handed to the slot does
// not dangle while effects run. The two functions below work the same way.
runtime_service_t& runtime_service() {
  static runtime_service_t service;
  return service;
}
field_service_t& field_service() {
  static field_service_t service;
  return service;
}
screen_service_t& screen_service() {
  static screen_service_t service;
  return service;
}

}  // namespace

void StartEffects() {
  sorvane::effect::effect_runtime().Use(&runtime_service());
  sorvane::field::field_effects().Use(&field_service());
  ScreenEffects().Use(&screen_service());
  // Runs last, when all three slots already hold their services.
  FillSceneScriptOperations();
}

void StopEffects() {
  // Effects are deleted while the slots are still filled, so whatever their destruction reaches
  // through a slot is still there. The slots are then emptied in the reverse order of
  // StartEffects.
  ClearAllEffects();
  ScreenEffects().Use(nullptr);
  sorvane::field::field_effects().Use(nullptr);
  sorvane::effect::effect_runtime().Use(nullptr);
}
