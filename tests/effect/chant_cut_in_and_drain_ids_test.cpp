// The ids of the chant light, the cut-in pictures, the laser, the last curse, the music notes, the gust
// burst, the drains and the ball streams as the dispatcher serves them: each run at scale 1 in 1/60 s
// frames until everything it made has ended (a chant handed back is deleted by its caller, a still
// cut-in cleared with everything) leaves the registry, the live counts and the textures' references as
// they were; and a request that is not finite logs one line for its id and makes nothing.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "device/texture/d3d_texture.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_assets.h"
#include "effect/effect_dispatcher.h"
#include "effect/effect_sound.h"

namespace {

const std::vector<int> kChantAndDrainIds{72,  81,  82,  83,  92,  129, 155, 220, 221, 311, 312, 313, 314, 315, 316,
                                         332, 399, 403, 406, 453, 555, 556, 557, 565, 585, 598, 644, 652, 695};
const std::set<int> kChants{129, 332, 644};
const std::set<int> kStillCutIns{406, 556, 557, 585, 652};

const char* const kChantAndDrainTextures[] = {
    "ball_02",  "ball_03",  "beam_00", "beam_02",   "circle_02", "circle_17", "cutin",      "effect01", "effect06",
    "effect09", "explo_00", "par01",   "musical01", "ring00",    "wind_00",   "spark_ball", "shine_00", "smoke"};

class ChantCutInAndDrainIds : public effect_fixture::CatalogueEnv {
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
};

TEST_F(ChantCutInAndDrainIds, EachIdRunsToItsEndAndLeavesRegistryCountsAndTexturesAsTheyWere) {
  for (const char* name : kChantAndDrainTextures) WritePicture(std::string("bmp/effect/") + name + ".png", 8, 8);
  for (const char* name : {"cut010", "cut020", "cutin00a"})
    WritePicture(std::string("bmp/effect/") + name + ".png", 16, 8);
  std::vector<D3DTexture*> held;
  std::vector<UINT> references;
  for (const char* name : kChantAndDrainTextures) {
    D3DTexture* t = nullptr;
    ASSERT_TRUE(LoadEffectTexture(&t, name)) << name;
    held.push_back(t);
    references.push_back(t->RefCount());
  }
  for (const int id : kChantAndDrainIds) {
    CEffect* made = Play(id, D3DXVECTOR3(1, 0, 2), 1.0f, 0, 0, 0, 0.5f);
    EXPECT_EQ(made != nullptr, kChants.contains(id)) << id;
    if (made) made->flags |= CEffect::kOwnerKept;
    UpdateAllEffects(0.0);
    for (int frame = 0; frame < 60 * 8; ++frame) {
      if (frame == 30) delete made;  // the chant's keeper lets it go
      UpdateAllEffects(1.0 / 60.0);
    }
    if (kStillCutIns.contains(id)) {
      EXPECT_EQ(sorvane::effect::live_count(8), 1) << id;
      ClearAllEffects();
      EXPECT_TRUE(sorvane::effect::registry().table.empty()) << id;
    } else {
      ExpectNothingLeft(id);
    }
    for (std::size_t i = 0; i < held.size(); ++i)
      EXPECT_EQ(held[i]->RefCount(), references[i]) << id << " " << kChantAndDrainTextures[i];
    ClearAllEffects();
  }
  for (D3DTexture* t : held) t->Release();
}

TEST_F(ChantCutInAndDrainIds, ARequestThatIsNotFiniteLogsItsIdAndMakesNothing) {
  const float nan = std::nanf("");
  for (const int id : kChantAndDrainIds) {
    if (id == 555 || id == 556 || id == 557) continue;  // placed at the screen's centre, read no scale
    texture_test::LogRecorder log;
    // The cut-ins read the scale alone; the others their position.
    if (id == 406 || id == 585 || id == 652)
      Play(id, D3DXVECTOR3(0, 0, 0), nan);
    else
      Play(id, D3DXVECTOR3(nan, 0, 0), 1.0f);
    EXPECT_NE(log.text().find("effect " + std::to_string(id) + ": a position"), std::string::npos) << id;
    EXPECT_EQ(HeldEverywhere(), 0u) << id;
    for (CEffect* e : sorvane::effect::registry().table)
      if (e) {
        EXPECT_NE(dynamic_cast<CVertexMgr*>(e), nullptr) << id;
      }
    ClearAllEffects();
  }
  for (const int id : {155, 220}) {
    texture_test::LogRecorder log;
    Play(id, D3DXVECTOR3(0, 0, 0), 1.0f, 0, 0, 0, nan);
    EXPECT_NE(log.text().find("effect " + std::to_string(id) + ": a facing"), std::string::npos) << id;
    EXPECT_EQ(HeldEverywhere(), 0u) << id;
    ClearAllEffects();
  }
}

}  // namespace
