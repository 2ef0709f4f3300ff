// The ids of the critical hits, the knife slashes and the rotate blow, skill hit 1, the machine gun
// and the shear hits, and knife skill 04 as the dispatcher serves them: each run at scale 1 in 1/60 s
// frames until everything it made has ended (209's shot registered and kept, then deleted, as its
// owner does) leaves the registry, the live counts and the pictures' references as they were; and a
// request that is not finite (position, scale or facing) logs one line for its id and makes nothing.
#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>
#include <vector>

#include "effect/catalogue_fixture.h"
#include "effect/effect_dispatcher.h"
#include "effect/effect_sound.h"

namespace {

const std::vector<int> kKnifeShearIds{65,  157, 159, 185, 186, 187, 203, 204, 205, 206, 209, 228, 243, 250, 251,
                                      256, 257, 277, 303, 304, 376, 386, 398, 435, 465, 507, 508, 566, 636, 666};

// The ids aimed by the facing value; those with a fixed size, which read no scale.
const std::set<int> kKnifeFacingIds{206, 209};
const std::set<int> kKnifeFixedSize{65, 507, 508};

class CrushKnifeAndShearIds : public effect_fixture::CatalogueEnv {
 protected:
  void TearDown() override {
    ClearAllEffects();
    clear_sound_cue_map();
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

TEST_F(CrushKnifeAndShearIds, EachIdRunsToItsEndAndLeavesRegistryCountsAndPicturesAsTheyWere) {
  HoldPictures({"ball_02",   "ball_03",    "ball_05",  "circle_01", "circle_02", "circle_04", "circle_11", "circle_18",
                "circle_30", "effect01",   "effect06", "effect09",  "hit1",      "hit2",      "recite_0",  "shine_00",
                "wind_00",   "spark_ball", "explo_00", "explo_16",  "smoke_00",  "smoke"});
  for (const int id : kKnifeShearIds) {
    texture_test::LogRecorder log;
    CEffect* kept = CreateEffectFromCommand(Request(id, D3DXVECTOR3(1, 0, 2), 1.0f, 0.5f));
    EXPECT_EQ(kept != nullptr, id == 209) << id;
    if (kept) {
      kept->Register(1);
      kept->flags |= CEffect::kOwnerKept;
    }
    UpdateAllEffects(0.0);
    for (int frame = 0; frame < 60 * 4; ++frame) UpdateAllEffects(1.0 / 60.0);
    if (kept) {
      EXPECT_FALSE(kept->flags & CEffect::kRegistered) << id;
      delete kept;
    }
    EXPECT_FALSE(log.Contains("is not built yet")) << id;
    ExpectNothingLeft(id);
    ExpectPicturesAsHeld(id);
    ClearAllEffects();
    clear_sound_cue_map();
  }
}

TEST_F(CrushKnifeAndShearIds, ARequestThatIsNotFiniteLogsItsIdAndMakesNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  auto expect_nothing = [](int id, const texture_test::LogRecorder& log, const char* what) {
    EXPECT_NE(log.text().find("effect " + std::to_string(id) + ": " + what), std::string::npos) << id;
    EXPECT_EQ(HeldEverywhere(), 0u) << id;
    for (CEffect* e : sorvane::effect::registry().table)
      if (e) {
        EXPECT_NE(dynamic_cast<CVertexMgr*>(e), nullptr) << id;
      }
    ClearAllEffects();
  };
  for (const int id : kKnifeShearIds) {
    if (id == 566) continue;  // its first piece is another catalogue's
    texture_test::LogRecorder log;
    EXPECT_EQ(CreateEffectFromCommand(Request(id, D3DXVECTOR3(0, nan, 0), 1.0f, 0.0f)), nullptr) << id;
    if (!kKnifeFixedSize.contains(id)) {
      EXPECT_EQ(CreateEffectFromCommand(Request(id, D3DXVECTOR3(0, 0, 0), inf, 0.0f)), nullptr) << id;
    }
    expect_nothing(id, log, "a position");
  }
  for (const int id : kKnifeFacingIds) {
    texture_test::LogRecorder log;
    EXPECT_EQ(CreateEffectFromCommand(Request(id, D3DXVECTOR3(0, 0, 0), 1.0f, nan)), nullptr) << id;
    expect_nothing(id, log, "a facing");
  }
}

}  // namespace
