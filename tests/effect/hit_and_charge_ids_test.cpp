// The ids of the fatal hits and Reppa bursts, the charge glows and crush fields, the concentrate bursts
// and the explosion flashes, hearts and hit spots as the dispatcher serves them: each played at scale 1
// with a travel time of 0.4 s and run in 1/60 s frames until everything it made has ended, leaving the
// registry, the live counts and the textures' references as they were. None hands an effect back.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "device/texture/d3d_texture.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_assets.h"
#include "effect/effect_dispatcher.h"
#include "effect/effect_sound.h"

namespace {

const std::vector<int> kHitAndChargeIds{55,  56,  63,  64,  67,  77,  80,  84,  87,  320, 330, 380, 381, 387, 399,
                                        409, 410, 411, 430, 431, 432, 456, 457, 491, 564, 566, 607, 614, 615, 658};

const char* const kHitAndChargeTextures[] = {"ball_02",   "ball_03",   "ball_05",   "circle_02", "circle_04",
                                             "circle_11", "circle_18", "circle_30", "hit1",      "hit2",
                                             "wind_00",   "heart_01",  "effect06",  "effect09",  "shine_00"};

class HitAndChargeIds : public effect_fixture::CatalogueEnv {
 protected:
  void TearDown() override {
    ClearAllEffects();
    clear_sound_cue_map();
    CatalogueEnv::TearDown();
  }
};

TEST_F(HitAndChargeIds, EachIdRunsToItsEndAndLeavesRegistryCountsAndTexturesAsTheyWere) {
  for (const char* name : kHitAndChargeTextures) WritePicture(std::string("bmp/effect/") + name + ".png", 8, 8);
  std::vector<D3DTexture*> held;
  std::vector<UINT> references;
  for (const char* name : kHitAndChargeTextures) {
    D3DTexture* t = nullptr;
    ASSERT_TRUE(LoadEffectTexture(&t, name)) << name;
    held.push_back(t);
    references.push_back(t->RefCount());
  }
  for (const int id : kHitAndChargeIds) {
    EffectCommand c;
    c.id = id;
    c.position = D3DXVECTOR3(1, 0, 2);
    c.target = D3DXVECTOR3(4, 0, -2);
    c.scale = 1.0f;
    c.number = std::bit_cast<std::uint32_t>(0.4f);
    EXPECT_EQ(CreateEffectFromCommand(c), nullptr) << id;
    UpdateAllEffects(0.0);
    for (int frame = 0; frame < 6 * 60; ++frame) UpdateAllEffects(1.0 / 60.0);
    ExpectNothingLeft(id);
    for (std::size_t i = 0; i < held.size(); ++i)
      EXPECT_EQ(held[i]->RefCount(), references[i]) << id << " " << kHitAndChargeTextures[i];
    ClearAllEffects();
    clear_sound_cue_map();
  }
  for (D3DTexture* t : held) t->Release();
}

}  // namespace
