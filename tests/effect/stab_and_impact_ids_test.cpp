// The ids of the stabs, the bubble poison, the rotate hits, the wave, down and directional impacts,
// the blood and flame bursts and the ice needles as the dispatcher serves them: each run at scale 1 in
// 1/60 s frames until everything it made has ended (the needles' shards too) leaves the registry, the
// live counts and the textures' references as they were; and a request that is not finite (position,
// scale or facing) logs one line for its id and makes nothing.
#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>
#include <vector>

#include "device/texture/d3d_texture.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_assets.h"
#include "effect/effect_dispatcher.h"
#include "effect/effect_sound.h"

namespace {

const std::vector<int> kStabAndImpactIds{26,  90,  141, 189, 190, 191, 231, 232, 233, 249, 259, 260,
                                         261, 385, 467, 513, 542, 543, 544, 547, 548, 549, 550, 551,
                                         552, 573, 574, 576, 577, 578, 580, 588, 589, 613, 645, 646};

const std::set<int> kPlacedOnly{542, 543, 544, 547, 548, 549, 551, 552, 580};

const char* const kStabAndImpactTextures[] = {"ball_02",    "ball_03",   "blood_00", "blood_01",  "bubble_00",
                                              "circle_04",  "circle_11", "cross_00", "effect01",  "effect06",
                                              "effect09",   "explo_00",  "ice_00",   "ice_01",    "wind_00",
                                              "spark_ball", "hit1",      "hit2",     "circle_30", "shine_00"};

class StabAndImpactIds : public effect_fixture::CatalogueEnv {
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
  static EffectCommand Request(int id, const D3DXVECTOR3& at, float scale, float facing) {
    EffectCommand c;
    c.id = id;
    c.position = at;
    c.scale = scale;
    c.direction = D3DXVECTOR3(facing, 0.0f, 1.0f);
    return c;
  }
};

TEST_F(StabAndImpactIds, EachIdRunsToItsEndAndLeavesRegistryCountsAndTexturesAsTheyWere) {
  for (const char* name : kStabAndImpactTextures) WritePicture(std::string("bmp/effect/") + name + ".png", 8, 8);
  std::vector<D3DTexture*> held;
  std::vector<UINT> references;
  for (const char* name : kStabAndImpactTextures) {
    D3DTexture* t = nullptr;
    ASSERT_TRUE(LoadEffectTexture(&t, name)) << name;
    held.push_back(t);
    references.push_back(t->RefCount());
  }
  for (const int id : kStabAndImpactIds) {
    EXPECT_EQ(CreateEffectFromCommand(Request(id, D3DXVECTOR3(1, 0, 2), 1.0f, 0.5f)), nullptr) << id;
    UpdateAllEffects(0.0);
    for (int frame = 0; frame < 60 * 6; ++frame) UpdateAllEffects(1.0 / 60.0);
    ExpectNothingLeft(id);
    for (std::size_t i = 0; i < held.size(); ++i)
      EXPECT_EQ(held[i]->RefCount(), references[i]) << id << " " << kStabAndImpactTextures[i];
    ClearAllEffects();
  }
  for (D3DTexture* t : held) t->Release();
}

TEST_F(StabAndImpactIds, ARequestThatIsNotFiniteLogsItsIdAndMakesNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (const int id : kStabAndImpactIds) {
    texture_test::LogRecorder log;
    CreateEffectFromCommand(Request(id, D3DXVECTOR3(nan, 0, 0), 1.0f, 0.0f));
    // The ids placed by their position alone read no scale.
    if (!kPlacedOnly.contains(id)) CreateEffectFromCommand(Request(id, D3DXVECTOR3(0, 0, 0), inf, 0.0f));
    EXPECT_NE(log.text().find("effect " + std::to_string(id) + ": a position"), std::string::npos) << id;
    EXPECT_EQ(HeldEverywhere(), 0u) << id;
    for (CEffect* e : sorvane::effect::registry().table)
      if (e) {
        EXPECT_NE(dynamic_cast<CVertexMgr*>(e), nullptr) << id;
      }
    ClearAllEffects();
  }
  // A facing that is not a number, for the ids aimed by one.
  for (const int id : {189, 190, 191, 233, 249, 385, 551, 552, 573, 574, 576, 577}) {
    texture_test::LogRecorder log;
    CreateEffectFromCommand(Request(id, D3DXVECTOR3(0, 0, 0), 1.0f, nan));
    EXPECT_NE(log.text().find("effect " + std::to_string(id) + ": a facing"), std::string::npos) << id;
    EXPECT_EQ(HeldEverywhere(), 0u) << id;
    ClearAllEffects();
  }
}

}  // namespace
