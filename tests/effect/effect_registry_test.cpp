// The effect registry: delays and the first step of 0, slot reuse, owner-kept effects, run masks,
// effects made during the pass, the layer passes and clearing.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "effect/effect_fixture.h"
#include "effect/effect_runtime.h"

namespace {

using effect_fixture::counting_effect_t;
using sorvane::effect::live_count;
using sorvane::effect::registry;

// Runs small counting effects through the registry and reads their recorded steps and draws. An
// effect made with mode 1 registers itself on its layer; UpdateAllEffects then advances the table,
// and DrawEffectLayer draws one layer's pass. Effects made with a bare new belong to the registry,
// which deletes them when they end or are cleared, while those on the stack or in a unique_ptr
// leave the table in their destructor. The fixture stops the runtime after each test and expects
// an empty table.
class EffectRegistry : public effect_fixture::EffectEnv {};

TEST_F(EffectRegistry, ADelayedEffectFirstUpdatesWithAStepOfZeroAndIsNotDrawnBefore) {
  // A negative start time is the delay: this effect waits half a second.
  auto* effect = new counting_effect_t(6, -0.5, 1);
  std::vector<int> draws_by_frame;
  for (int frame = 1; frame <= 4; ++frame) {
    UpdateAllEffects(0.2);
    DrawEffectLayer(6, 0xFFFFFFFFu);
    draws_by_frame.push_back(effect->draws);
  }
  // Frames 1 and 2 run the delay down (−0.3, −0.1); frame 3 passes it and updates with dt 0.
  ASSERT_EQ(effect->steps.size(), 2u);
  EXPECT_EQ(effect->steps[0], 0.0);
  EXPECT_DOUBLE_EQ(effect->steps[1], 0.2);
  EXPECT_EQ(draws_by_frame, (std::vector<int>{0, 0, 1, 2}));
  // The 0.1 s by which frame 3 overshot the delay is dropped: the clock starts at 0 there and
  // holds just the one step of frame 4.
  EXPECT_NEAR(effect->time, 0.2, 1e-12);
}

TEST_F(EffectRegistry, ReleasedSlotsAreReusedLatestFirst) {
  std::vector<counting_effect_t*> effects;
  for (int i = 0; i < 8; ++i) effects.push_back(new counting_effect_t(16, 0.0, 1));
  for (int i = 0; i < 8; ++i) EXPECT_EQ(effects[static_cast<std::size_t>(i)]->slot, i);
  delete effects[3];
  delete effects[7];
  auto* first = new counting_effect_t(16, 0.0, 1);
  auto* second = new counting_effect_t(16, 0.0, 1);
  // The free list works as a stack: slot 7 was released last and is handed out first.
  EXPECT_EQ(first->slot, 7);
  EXPECT_EQ(second->slot, 3);
  // Mode 3 appends whatever is free; mode 5 appends on layers 1 and 2 only.
  delete effects[0];
  // The temporary dies at the end of this statement. Slot 0 is free but mode 3 passes it by and
  // appends slot 8, which is then free as well.
  EXPECT_EQ(counting_effect_t(16, 0.0, 3).slot, 8);
  EXPECT_EQ(counting_effect_t(2, 0.0, 5).slot, 9);
  EXPECT_EQ(counting_effect_t(6, 0.0, 5).slot, 9);  // the slot the layer-2 one just left
  // Eight were made, three deleted and two added; the temporaries have already taken themselves
  // off the count.
  EXPECT_EQ(live_count(16), 7);
}

TEST_F(EffectRegistry, ModesOutsideOneThreeAndFiveLeaveTheEffectUnregistered) {
  for (int mode : {2, 4, 6, -1}) {
    counting_effect_t effect(16, 0.0, mode);
    EXPECT_EQ(effect.slot, -1) << mode;
    EXPECT_EQ(effect.flags & CEffect::kRegistered, 0u) << mode;
    EXPECT_FALSE(EffectRegistryContains(&effect)) << mode;
  }
  EXPECT_TRUE(registry().table.empty());
  EXPECT_EQ(live_count(16), 0);
}

TEST_F(EffectRegistry, AnOwnerKeptEffectThatEndsLeavesTheTableAndLives) {
  auto kept = std::make_unique<counting_effect_t>(6, 0.0, 1);
  kept->flags |= CEffect::kOwnerKept;
  kept->finish = true;
  UpdateAllEffects(0.1);
  EXPECT_FALSE(EffectRegistryContains(kept.get()));
  // Ending takes away the registered bit alone; the owner's bit and the mark of having been
  // updated stay.
  EXPECT_EQ(kept->flags, CEffect::kOwnerKept | CEffect::kUpdated);
  EXPECT_EQ(kept->slot, -1);
  EXPECT_EQ(live_count(6), 0);
  // An ordinary effect that ends is deleted: its slot is free again.
  auto* plain = new counting_effect_t(6, 0.0, 1);
  plain->finish = true;
  UpdateAllEffects(0.1);
  // The effect is deleted by now, so its pointer serves only as an address to look up.
  EXPECT_FALSE(EffectRegistryContains(plain));
  // The table doesn't shrink when effects end. Equal sizes mean that each slot is on the free
  // list.
  EXPECT_EQ(registry().free_list.size(), registry().table.size());
}

TEST_F(EffectRegistry, UnderTheScenarioRunMaskOnlyItsEffectsAdvance) {
  auto* plain = new counting_effect_t(6, 0.0, 1);
  // Mode 0 leaves the effect unregistered, so its mask can be set before Register puts it in the
  // table.
  auto* scene = new counting_effect_t(6, 0.0, 0);
  scene->update_mask = sorvane::effect::kScenarioMask;
  scene->Register(1);
  for (int frame = 0; frame < 3; ++frame) {
    // The scope sets the run mask for one pass and puts the old one back at the end of each turn,
    // which the last check of this test relies on.
    const sorvane::effect::run_mask_scope_t scope(sorvane::effect::kScenarioMask);
    UpdateAllEffects(0.2);
  }
  // An effect outside the mask is still updated, but with step 0, so its clock stands still. The
  // one inside gets its usual first 0 and then real steps.
  EXPECT_EQ(plain->steps, (std::vector<double>{0.0, 0.0, 0.0}));
  EXPECT_EQ(scene->steps, (std::vector<double>{0.0, 0.2, 0.2}));
  EXPECT_EQ(plain->time, 0.0);
  EXPECT_EQ(registry().run_mask, 0xFFFFFFFFu);
}

TEST_F(EffectRegistry, EffectsMadeDuringAMaskTwoUpdatePauseWithTheirMaker) {
  auto* maker = new counting_effect_t(6, 0.0, 0);
  maker->update_mask = 2;
  maker->Register(1);
  counting_effect_t* made = nullptr;
  maker->on_update = [&](counting_effect_t&) {
    // While an effect with mask 2 updates, new effects take over its mask; the guard makes just
    // one.
    if (!made) made = new counting_effect_t(6, 0.0, 1);
  };
  UpdateAllEffects(0.1);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->update_mask, 2u);
  // The flag is down again after the pass, so an effect made outside it gets the ordinary mask 1.
  EXPECT_FALSE(g_effectMask2Flag);
  counting_effect_t outside(6, 0.0, 1);
  EXPECT_EQ(outside.update_mask, 1u);
}

TEST_F(EffectRegistry, AppendedEffectsWaitAFrameAndFreeSlotsAboveRunInThePass) {
  auto* first = new counting_effect_t(6, 0.0, 1);  // slot 0
  new counting_effect_t(6, 0.0, 1);                // slot 1
  // Made and deleted at once, this leaves slot 2 free while 0 and 1 are taken.
  delete new counting_effect_t(6, 0.0, 1);         // slot 2 freed
  counting_effect_t* appended = nullptr;
  counting_effect_t* in_free_slot = nullptr;
  first->on_update = [&](counting_effect_t&) {
    if (appended) return;
    // The pass is at slot 0 when these two are made. Slot 3 lies beyond the table as it stood when
    // the pass began and waits for the next one; slot 2 is still ahead and is reached in this
    // pass.
    appended = new counting_effect_t(6, 0.0, 3);
    in_free_slot = new counting_effect_t(6, 0.0, 1);
  };
  UpdateAllEffects(0.1);
  ASSERT_NE(appended, nullptr);
  EXPECT_EQ(in_free_slot->slot, 2);
  EXPECT_EQ(appended->slot, 3);
  EXPECT_EQ(in_free_slot->steps, (std::vector<double>{0.0}));
  EXPECT_TRUE(appended->steps.empty());
  UpdateAllEffects(0.1);
  EXPECT_EQ(appended->steps, (std::vector<double>{0.0}));
}

// The draws a layer pass makes, as "layer:colour operation" per Draw call.
class EffectLayerPasses : public effect_fixture::EffectEnv {
 protected:
  counting_effect_t* Make(int layer) {
    auto* effect = new counting_effect_t(layer, 0.0, 1);
    effect->on_draw = [this](counting_effect_t& e) {
      DWORD op = 0;
      // The operation is read from the device inside the draw, so it shows what the pass has set
      // at that moment.
      device()->GetTextureStageState(0, D3DTSS_COLOROP, &op);
      seen_.push_back({e.layer, op});
    };
    return effect;
  }
  struct drawn_t {
    int layer;
    DWORD colour_op;
    bool operator==(const drawn_t&) const = default;
  };
  std::vector<drawn_t> seen_;
};

TEST_F(EffectLayerPasses, EachLayerDrawsItsPassesWithItsStates) {
  // A known operation beforehand lets each row check that the pass put it back.
  device()->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  for (int layer : {1, 3, 4, 5, 6}) Make(layer);
  UpdateAllEffects(0.1);
  const DWORD mod = D3DTOP_MODULATE, mod2x = D3DTOP_MODULATE2X;
  struct row_t {
    int layer;
    std::vector<drawn_t> draws;
  };
  // Each row lists the draws in order. Layers 1 and 4 draw their effects twice, layer 4 first with
  // doubled modulation, and the passes of 2 and 5 also draw layer 3.
  const std::vector<row_t> rows = {
      {1, {{1, mod}, {1, mod}}},
      {2, {{3, mod}}},  // no layer-2 effect, but a live layer 3
      {4, {{4, mod2x}, {4, mod}}},
      {5, {{5, mod2x}, {3, mod}}},
      {6, {{6, mod}}},
      {7, {}},  // nothing lives on it: the pass returns at once
  };
  for (const row_t& row : rows) {
    seen_.clear();
    EXPECT_TRUE(DrawEffectLayer(row.layer, 0xFFFFFFFFu));
    EXPECT_EQ(seen_, row.draws) << "layer " << row.layer;
    DWORD op = 0;
    device()->GetTextureStageState(0, D3DTSS_COLOROP, &op);
    EXPECT_EQ(op, mod) << "layer " << row.layer;
    // A pass that returns at once leaves the current layer as it was, so only the rows with draws
    // check it.
    if (!row.draws.empty()) {
      EXPECT_EQ(registry().current_layer, row.layer);
    }
  }
}

TEST_F(EffectLayerPasses, TheDrawMaskAndTheWorldTransformAroundAPass) {
  auto* plain = Make(5);
  auto* scene = Make(5);
  scene->draw_mask = sorvane::effect::kScenarioMask;
  UpdateAllEffects(0.1);
  D3DXMATRIX world;
  D3DXMatrixTranslation(&world, 1, 2, 3);
  device()->SetTransform(D3DTS_WORLD, &world);
  // This draw moves the world matrix and doesn't put it back, which leaves the restoring to the
  // pass.
  plain->on_draw = [this](counting_effect_t&) {
    D3DXMATRIX moved;
    D3DXMatrixTranslation(&moved, 9, 9, 9);
    device()->SetTransform(D3DTS_WORLD, &moved);
  };
  // With the scenario mask, the effect that kept its default draw mask is skipped; the full mask
  // below draws both.
  DrawEffectLayer(5, sorvane::effect::kScenarioMask);
  EXPECT_EQ(plain->draws, 0);
  EXPECT_EQ(scene->draws, 1);
  DrawEffectLayer(5, 0xFFFFFFFFu);
  EXPECT_EQ(plain->draws, 1);
  D3DMATRIX after{};
  device()->GetTransform(D3DTS_WORLD, &after);
  // _41 and _43 are the x and z of the translation: the device has its old matrix again, and the
  // application's copy matches it.
  EXPECT_EQ(after._41, 1.0f);
  EXPECT_EQ(app_->world._43, 3.0f);
}

TEST_F(EffectLayerPasses, LayerZeroDrawsUnderItsAlphaStatesAndPutsThemBack) {
  auto* effect = Make(0);
  std::vector<DWORD> during;
  // This replaces the recorder that Make installed, since other states are of interest here.
  effect->on_draw = [&](counting_effect_t&) {
    for (D3DRENDERSTATETYPE s : {D3DRS_ALPHAREF, D3DRS_ALPHAFUNC, D3DRS_ALPHATESTENABLE, D3DRS_DESTBLEND}) {
      DWORD v = 0;
      device()->GetRenderState(s, &v);
      during.push_back(v);
    }
  };
  // 3 and ONE differ from the 8 and INVSRCALPHA of the pass, so a state left behind would show.
  device()->SetRenderState(D3DRS_ALPHAREF, 3);
  device()->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  UpdateAllEffects(0.1);
  DrawEffectLayer(0, 0xFFFFFFFFu);
  EXPECT_EQ(during, (std::vector<DWORD>{8, D3DCMP_GREATEREQUAL, TRUE, D3DBLEND_INVSRCALPHA}));
  DWORD ref = 0, destination = 0;
  device()->GetRenderState(D3DRS_ALPHAREF, &ref);
  device()->GetRenderState(D3DRS_DESTBLEND, &destination);
  EXPECT_EQ(ref, 3u);
  EXPECT_EQ(destination, static_cast<DWORD>(D3DBLEND_ONE));
}

TEST_F(EffectRegistry, ClearingDeletesEveryEffectButOnesTheirOwnersKeep) {
  for (int i = 0; i < 5; ++i) new counting_effect_t(i, 0.0, 1);
  // Leaves a released slot, so that clearing has a free list to empty and not just a table.
  delete new counting_effect_t(16, 0.0, 1);
  // An aura's resident effect: the aura deletes it later, so clearing must not.
  auto kept = std::make_unique<counting_effect_t>(5, 0.0, 1);
  kept->flags |= CEffect::kOwnerKept;
  // Clearing also sets the volume back to 100, which shows only if it was something else before.
  registry().sound_volume = 40;
  ClearAllEffects();
  EXPECT_TRUE(registry().table.empty());
  EXPECT_TRUE(registry().free_list.empty());
  for (int layer = 0; layer < sorvane::effect::kEffectLayers; ++layer) EXPECT_EQ(live_count(layer), 0) << layer;
  EXPECT_EQ(registry().sound_volume, 100);
  EXPECT_EQ(kept->flags & CEffect::kRegistered, 0u);
  EXPECT_EQ(kept->slot, -1);
  // The slot is already −1, so the destructor must not put one on the free list; a stale entry
  // there would point into an empty table.
  kept.reset();  // the owner's delete finds nothing to release
  EXPECT_TRUE(registry().free_list.empty());
  // The runtime goes on: a new effect takes slot 0.
  EXPECT_EQ(counting_effect_t(16, 0.0, 1).slot, 0);
}

}  // namespace
