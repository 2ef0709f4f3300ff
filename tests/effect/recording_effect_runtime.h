// A stand-in effect runtime for tests: it records every call with its arguments, keeps a registry of
// the effects registered through it, and hands out the effect a test gives it for an id. Put in the
// slot for the life of the object.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "effect/effect_runtime.h"

namespace effect_test {

struct effect_call_t {
  std::string what;  // "smoke_at", "dust_puffs", "create", ...
  D3DXVECTOR3 position{0, 0, 0};
  float size = 0.0f;   // size, or radius for the rings
  float extra = 0.0f;  // orb size of the rings
  int number = 0;      // effect id, colour index, layer or mode
  std::uint32_t colour = 0;
};

class recording_effect_runtime_t final : public sorvane::effect::effect_runtime_t {
 public:
  recording_effect_runtime_t() { sorvane::effect::effect_runtime().Use(this); }
  ~recording_effect_runtime_t() override { sorvane::effect::effect_runtime().Use(nullptr); }

  int register_effect(CEffect& effect, int mode) override {
    calls.push_back({"register", {}, 0, 0, mode, 0});
    if (mode < 1 || mode > 5) return -1;
    registered.insert(&effect);
    return next_slot++;
  }
  void release_effect(CEffect& effect) override {
    calls.push_back({"release", {}, 0, 0, effect.slot, 0});
    registered.erase(&effect);
  }
  bool registry_contains(const CEffect* effect) override { return registered.count(effect) != 0; }
  // Deletes what the registry would at its clearing: the effects still registered here that no owner
  // keeps (a delayed cue that never fired).
  void delete_left_effects() {
    const std::vector<const CEffect*> left(registered.begin(), registered.end());
    for (const CEffect* effect : left)
      if (registered.count(effect) != 0 && !(effect->flags & CEffect::kOwnerKept)) delete effect;
  }
  CEffect* create_effect(const EffectCommand& command) override {
    commands.push_back(command);
    calls.push_back({"create", command.position, command.scale, 0, command.id, 0});
    if (on_create) on_create();
    auto it = made.find(command.id);
    return it == made.end() ? nullptr : it->second;
  }
  bool update_all(double dt) override {
    calls.push_back({"update_all", {}, static_cast<float>(dt), 0, 0, 0});
    return true;
  }
  void update_view() override { calls.push_back({"update_view"}); }
  HRESULT restore_lights() override {
    calls.push_back({"restore_lights"});
    return S_OK;
  }
  CBillboard* smoke_puff(const D3DXVECTOR3& p, std::uint32_t colour, float size, const D3DXVECTOR3*) override {
    calls.push_back({"smoke_puff", p, size, 0, 0, colour});
    return nullptr;
  }
  CBillboard* dust_puffs(const D3DXVECTOR3& p, float size) override {
    calls.push_back({"dust_puffs", p, size});
    return nullptr;
  }
  efEffect::CSmoke* smoke_at(const D3DXVECTOR3& p, float size) override {
    calls.push_back({"smoke_at", p, size});
    return nullptr;
  }
  CBillboard* orb(const D3DXVECTOR3& p, float size, std::uint32_t colour, std::uint32_t, int layer, double) override {
    calls.push_back({"orb", p, size, 0, layer, colour});
    return nullptr;
  }
  void orb_ring_red(const D3DXVECTOR3& p, float r, float s) override { calls.push_back({"orb_ring_red", p, r, s}); }
  void orb_ring_blue(const D3DXVECTOR3& p, float r, float s) override { calls.push_back({"orb_ring_blue", p, r, s}); }
  void orb_ring_blue_double(const D3DXVECTOR3& p, float r, float s) override {
    calls.push_back({"orb_ring_blue_double", p, r, s});
  }
  void orb_ring_571(const D3DXVECTOR3& p, float r, float s) override { calls.push_back({"orb_ring_571", p, r, s}); }
  void orb_ring_colored(const D3DXVECTOR3& p, int index, float r, float s) override {
    calls.push_back({"orb_ring_colored", p, r, s, index});
  }

  std::vector<effect_call_t> calls;
  std::vector<EffectCommand> commands;
  std::set<const CEffect*> registered;
  std::map<int, CEffect*> made;     // what create_effect answers for an id
  std::function<void()> on_create;  // runs at every creation, after it is recorded
  int next_slot = 0;
};

}  // namespace effect_test
