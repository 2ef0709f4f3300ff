// The ids of the healing spiral and the point cure, the fires, the markers, the smoke marker and the
// small spawners as the dispatcher serves them: each played at scale 1 and run in 1/60 s frames until
// everything it made has ended (a handed-back object kept by its owner and deleted after 2 s, the
// smoke marker cleared after 2 s) leaves the registry, the live counts and the textures' references
// as they were.
#include <gtest/gtest.h>

#include <bit>
#include <set>
#include <string>
#include <vector>

#include "device/texture/d3d_texture.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_assets.h"
#include "effect/effect_dispatcher.h"
#include "effect/effect_sound.h"

namespace {

const std::vector<int> kHealFireAndMarkerIds{1,   2,   3,   7,   8,   21,  60,  91,  106, 108, 109, 213, 214,
                                             215, 333, 334, 335, 526, 527, 528, 529, 530, 531, 532, 533, 600,
                                             671, 672, 673, 674, 675, 691, 692, 693, 694, 0,   696};

// The ids handed back to an owner.
const std::set<int> kKeptByOwner{213, 214, 691, 692, 693, 694};
// The ids that play the smoke marker, which only clearing every effect ends.
const std::set<int> kSmokeMarker{106, 108, 109, 0, 696};

const char* const kHealFireAndMarkerTextures[] = {"ball_02",   "ball_03",   "circle_01", "circle_02", "circle_04",
                                                  "circle_11", "circle_18", "circle_30", "cross_00",  "cross_01",
                                                  "effect06",  "effect09",  "explo_00",  "mag_deff",  "s_ring0",
                                                  "smoke",     "smoke_00",  "wind_00",   "ball_05",   "shine_00"};

class HealFireAndMarkerIds : public effect_fixture::CatalogueEnv {
 protected:
  void SetUp() override {
    CatalogueEnv::SetUp();
    sorvane::effect::reset_unknown_effect_id_notice();
  }
  void TearDown() override {
    ClearAllEffects();
    clear_sound_cue_map();
    sorvane::effect::reset_unknown_effect_id_notice();
    CatalogueEnv::TearDown();
  }
  static void RunFor(double seconds) {
    for (int frame = 0; frame < static_cast<int>(seconds * 60.0); ++frame) UpdateAllEffects(1.0 / 60.0);
  }
};

TEST_F(HealFireAndMarkerIds, EachIdRunsToItsEndAndLeavesRegistryCountsAndTexturesAsTheyWere) {
  for (const char* name : kHealFireAndMarkerTextures) WritePicture(std::string("bmp/effect/") + name + ".png", 8, 8);
  std::vector<D3DTexture*> held;
  std::vector<UINT> references;
  for (const char* name : kHealFireAndMarkerTextures) {
    D3DTexture* t = nullptr;
    ASSERT_TRUE(LoadEffectTexture(&t, name)) << name;
    held.push_back(t);
    references.push_back(t->RefCount());
  }
  for (const int id : kHealFireAndMarkerIds) {
    EffectCommand c;
    c.id = id;
    c.position = D3DXVECTOR3(1, 0, 2);
    c.target = D3DXVECTOR3(4, 0, -2);
    c.scale = 1.0f;
    c.number = std::bit_cast<std::uint32_t>(1.0f);
    CEffect* kept = CreateEffectFromCommand(c);
    EXPECT_EQ(kept != nullptr, kKeptByOwner.contains(id)) << id;
    if (kept) {
      if (!(kept->flags & CEffect::kRegistered)) kept->Register(1);
      kept->flags |= CEffect::kOwnerKept;
    }
    UpdateAllEffects(0.0);
    RunFor(2.0);
    delete kept;
    if (kSmokeMarker.contains(id)) ClearAllEffects();
    RunFor(6.0);
    ExpectNothingLeft(id);
    for (std::size_t i = 0; i < held.size(); ++i)
      EXPECT_EQ(held[i]->RefCount(), references[i]) << id << " " << kHealFireAndMarkerTextures[i];
    ClearAllEffects();
  }
  for (D3DTexture* t : held) t->Release();
}

}  // namespace
