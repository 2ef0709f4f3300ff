// The ids of the ice clusters, thunder fields, the fire pillar and smoke screen, the element lines,
// the resonance and bursts, the uppercuts and the whirlwind as the dispatcher serves them: each played
// at scale 1 (with a field of 3 cells for 52 and 54) and run in 1/60 s frames until everything it
// made has ended, leaving the registry, the live counts and the textures' references as they were.
// None hands an effect back.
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

const std::vector<int> kFieldStrikeIds{4,   46,  47,  48,  49,  50,  51,  52,  53,  54,  404, 405, 412,
                                       413, 414, 466, 579, 583, 584, 592, 593, 594, 618, 619, 620, 621,
                                       622, 623, 624, 625, 626, 627, 628, 629, 630, 631, 632};

const char* const kFieldStrikeTextures[] = {"ball_02",  "ball_03",    "circle_02", "circle_11", "circle_18",
                                            "effect01", "effect06",   "hit1",      "ice_00",    "kyper0",
                                            "smoke_00", "thunder_04", "wind_00",   "fire_00",   "ring_00"};

class FieldStrikeIds : public effect_fixture::CatalogueEnv {
 protected:
  void TearDown() override {
    ClearAllEffects();
    clear_sound_cue_map();
    CatalogueEnv::TearDown();
  }
};

TEST_F(FieldStrikeIds, EachIdRunsToItsEndAndLeavesRegistryCountsAndTexturesAsTheyWere) {
  for (const char* name : kFieldStrikeTextures) WritePicture(std::string("bmp/effect/") + name + ".png", 8, 8);
  std::vector<D3DTexture*> held;
  std::vector<UINT> references;
  for (const char* name : kFieldStrikeTextures) {
    D3DTexture* t = nullptr;
    ASSERT_TRUE(LoadEffectTexture(&t, name)) << name;
    held.push_back(t);
    references.push_back(t->RefCount());
  }
  for (const int id : kFieldStrikeIds) {
    EffectCommand c;
    c.id = id;
    c.position = D3DXVECTOR3(1, 0, 2);
    c.scale = 1.0f;
    c.number = std::bit_cast<std::uint32_t>(3.0f);
    c.flag = std::bit_cast<std::uint32_t>(1.0f);
    EXPECT_EQ(CreateEffectFromCommand(c), nullptr) << id;
    UpdateAllEffects(0.0);
    for (int frame = 0; frame < 6 * 60; ++frame) UpdateAllEffects(1.0 / 60.0);
    ExpectNothingLeft(id);
    for (std::size_t i = 0; i < held.size(); ++i)
      EXPECT_EQ(held[i]->RefCount(), references[i]) << id << " " << kFieldStrikeTextures[i];
    ClearAllEffects();
    clear_sound_cue_map();
  }
  for (D3DTexture* t : held) t->Release();
}

}  // namespace
