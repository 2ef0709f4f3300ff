#include "effect/effect_registry.h"

#include "device/d3d/d3d_application.h"
#include "effect/effect_assets.h"
#include "effect/effect_camera.h"
#include "effect/effect_sound.h"
#include "effect/effect_view.h"
#include "effect/state_guards.h"

bool g_effectMask2Flag = false;

namespace sorvane::effect {

registry_t& registry() {
  static registry_t r;
  return r;
}

int live_count(int layer) {
  if (layer < 0 || layer >= kEffectLayers) return 0;
  return registry().live[static_cast<std::size_t>(layer)];
}

namespace {

void count_live(int layer, int change) {
  if (layer < 0 || layer >= kEffectLayers) return;
  registry().live[static_cast<std::size_t>(layer)] += change;
}

}  // namespace

int register_in_table(CEffect& effect, int mode) {
  const bool appended_layer = effect.layer == 1 || effect.layer == 2;
  int slot = -1;
  if (mode == 1 || (mode == 5 && !appended_layer))
    slot = EffectRegistryAdd(&effect);
  else if (mode == 3 || mode == 5)
    slot = EffectRegistryAppend(&effect);
  else
    return -1;
  count_live(effect.layer, 1);
  return slot;
}

void release_from_table(CEffect& effect) {
  EffectRegistryRelease(effect.slot);
  count_live(effect.layer, -1);
}

bool table_contains(const CEffect* effect) {
  if (!effect) return false;
  for (const CEffect* e : registry().table)
    if (e == effect) return true;
  return false;
}

bool update_all_effects(double dt) {
  registry_t& r = registry();
  advance_effect_camera(dt);
  r.frame_step = dt;
  const std::size_t count = r.table.size();
  // The table is read afresh at each index: effects may register, release or clear during a pass.
  for (std::size_t i = 0; i < count && i < r.table.size(); ++i) UpdateEffect(r.table[i]);
  if (r.frame_step != 0.0) AgeSoundCueMap(dt);
  r.frame_step = 0.0;
  return true;
}

}  // namespace sorvane::effect

using sorvane::effect::registry;
using sorvane::effect::registry_t;

int EffectRegistryAdd(CEffect* effect) {
  registry_t& r = registry();
  if (r.free_list.empty()) return EffectRegistryAppend(effect);
  const int slot = r.free_list.back();
  r.free_list.pop_back();
  r.table[static_cast<std::size_t>(slot)] = effect;
  return slot;
}

int EffectRegistryAppend(CEffect* effect) {
  registry_t& r = registry();
  r.table.push_back(effect);
  return static_cast<int>(r.table.size()) - 1;
}

void EffectRegistryRelease(int slot) {
  registry_t& r = registry();
  // A slot of a table already freed (an effect left over from before a clear) has nothing to release.
  if (slot < 0 || static_cast<std::size_t>(slot) >= r.table.size()) return;
  r.table[static_cast<std::size_t>(slot)] = nullptr;
  r.free_list.push_back(slot);
}

void EffectRegistryClear() {
  registry_t& r = registry();
  r.table.clear();
  r.table.shrink_to_fit();
  r.free_list.clear();
}

bool UpdateEffect(CEffect* effect) {
  if (!effect) return false;
  registry_t& r = registry();
  double dt = r.frame_step;
  if ((effect->update_mask & r.run_mask) == 0) dt = 0.0;
  if (effect->time < 0.0) {
    effect->time += dt;
    if (effect->time < 0.0) return true;
    dt = effect->time;
    effect->time = 0.0;
  }
  if ((effect->flags & CEffect::kUpdated) == 0) dt = 0.0;
  const int volume = r.sound_volume;
  if (effect->update_mask & 2) g_effectMask2Flag = true;
  r.sound_volume = effect->sound_volume;
  effect->time += dt;
  const bool running = effect->Update(dt);
  if (running) {
    effect->flags |= CEffect::kUpdated;
  } else if (effect->flags & CEffect::kOwnerKept) {
    effect->Unregister();
    effect->flags |= CEffect::kUpdated;
  } else {
    delete effect;
  }
  g_effectMask2Flag = false;
  r.sound_volume = volume;
  return running;
}

void DrawEffect(CEffect* effect) {
  if (!effect || effect->time < 0.0) return;
  const registry_t& r = registry();
  if ((effect->draw_mask & r.draw_mask) == 0 || effect->layer != r.current_layer) return;
  if ((effect->flags & CEffect::kUpdated) == 0) return;
  effect->Draw();
}

void DrawEffectRange(int count) {
  registry_t& r = registry();
  // An effect drawn may end others: the table is read afresh at each index.
  for (std::size_t i = 0; i < static_cast<std::size_t>(count) && i < r.table.size(); ++i) DrawEffect(r.table[i]);
}

namespace {

// One pass: the table's entries of `layer`, the current layer set back afterwards.
void DrawPass(int layer, int back_to) {
  registry().current_layer = layer;
  DrawEffectRange(static_cast<int>(registry().table.size()));
  registry().current_layer = back_to;
}

// Two passes of `first` then `second`, the first under texture stage 0's colour operation MODULATE2X.
void DrawModulatedPair(int first, int second, int layer) {
  D3DTextureStageStateGuard colour;
  colour.Set(D3DTSS_COLOROP, D3DTOP_MODULATE2X);
  DrawPass(first, layer);
  colour.Restore();
  DrawPass(second, layer);
}

}  // namespace

bool DrawEffectLayer(int layer, std::uint32_t mask) {
  using sorvane::effect::live_count;
  registry_t& r = registry();
  const bool with_three = layer == 2 || layer == 5;
  if (live_count(layer) == 0 && (!with_three || live_count(3) == 0)) return true;
  if (r.table.empty() || r.free_list.size() >= r.table.size()) return true;

  EffectView& view = effect_view();
  UpdateEffectView(&view);
  D3DApplication* app = D3DApplication::Instance();
  IDirect3DDevice9* device = app ? app->device : nullptr;
  D3DMATRIX world{};
  const bool saved = device && SUCCEEDED(device->GetTransform(D3DTS_WORLD, &world));
  r.current_layer = layer;
  r.draw_mask = mask;

  switch (layer) {
    case 0: {
      D3DRenderStateGuard ref, func, test, blend, source, destination;
      ref.Set(D3DRS_ALPHAREF, 8);
      func.Set(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
      test.Set(D3DRS_ALPHATESTENABLE, TRUE);
      blend.Set(D3DRS_ALPHABLENDENABLE, TRUE);
      source.Set(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
      destination.Set(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
      DrawPass(0, layer);
      destination.Restore();
      source.Restore();
      blend.Restore();
      test.Restore();
      func.Restore();
      ref.Restore();
      break;
    }
    case 1:
      DrawPass(1, layer);
      DrawPass(1, layer);
      break;
    case 2:
      DrawPass(2, layer);
      DrawPass(3, layer);
      break;
    case 4:
      DrawModulatedPair(4, 4, layer);
      break;
    case 5:
      DrawModulatedPair(5, 3, layer);
      break;
    case 7: {
      D3DRenderStateGuard specular, fog, lighting;
      specular.Set(D3DRS_SPECULARENABLE, FALSE);
      fog.Set(D3DRS_FOGENABLE, FALSE);
      lighting.Set(D3DRS_LIGHTING, FALSE);
      DrawPass(7, layer);
      lighting.Restore();
      fog.Restore();
      specular.Restore();
      break;
    }
    default:
      DrawPass(layer, layer);
      break;
  }

  if (saved) {
    device->SetTransform(D3DTS_WORLD, &world);
    app->world = D3DXMATRIX(world);
  }
  view.valid = 0;
  return true;
}

void ClearAllEffects() {
  registry_t& r = registry();
  // Swept until a pass finds the table empty: a destructor may end other effects, or make a new one
  // (a field fade) in a slot the pass has already gone by, which would otherwise be dropped undeleted.
  for (bool found = true; found;) {
    found = false;
    for (std::size_t i = 0; i < r.table.size(); ++i) {
      CEffect* effect = r.table[i];
      if (!effect) continue;
      found = true;
      // An effect its owner keeps (an aura's, an effect figure's, a persistent id's) is the owner's to
      // delete: it only leaves the table, as it does when its update ends.
      if (effect->flags & CEffect::kOwnerKept)
        effect->Unregister();
      else
        delete effect;
      // An entry that did not leave its slot is left behind, so that the sweep ends.
      if (i < r.table.size() && r.table[i] == effect) r.table[i] = nullptr;
    }
  }
  EffectRegistryClear();
  effect_resources().Clear();
  release_view_texture(&effect_view());
  clear_sound_cue_map();
  r.sound_volume = 100;
  ResetEffectCamera();
}
