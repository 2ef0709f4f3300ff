// The ids of Sheena's bomb and the dark magic, the galaxy thunders, the energy ball and the magma
// spring, the world's ends and the magic circles, each run through the dispatcher to its end on the
// null backend (the kept ball and spring registered by their owner and deleted after 5 s): the
// registry holds only batchers again, each layer's live count matches, no id logs, and the textures
// they took are handed back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effect/catalogue_fixture.h"
#include "effect/effect_dispatcher.h"
#include "effect/effect_sound.h"

namespace {

const std::vector<int> kGatheringIds{212, 345, 346, 347, 459, 424, 647, 665, 667, 419, 420, 415, 444};

class GatheringSpellIds : public effect_fixture::CatalogueEnv {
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

TEST_F(GatheringSpellIds, EachIdRunsToItsEndAndLeavesRegistryCountsAndTexturesAsTheyWere) {
  HoldPictures({"s_ring0",   "ball_02",  "ball_03",    "ball_05",    "circle_02", "circle_04", "circle_11", "circle_17",
                "circle_19", "galaxy01", "thunder_04", "thunder_00", "effect01",  "effect06",  "ring00",    "magic_01",
                "magic_02",  "wind_00",  "ice_00",     "cross_00",   "cross_01",  "circle_01"});
  for (const int id : kGatheringIds) {
    texture_test::LogRecorder log;
    CEffect* kept = Play(id, D3DXVECTOR3(1, 0, 2), 1.0f, 0, 0, 4);
    EXPECT_EQ(kept != nullptr, id == 665 || id == 667) << id;
    if (kept) {
      EXPECT_FALSE(kept->flags & CEffect::kRegistered) << id;
      kept->Register(1);
      kept->flags |= CEffect::kOwnerKept;
    }
    UpdateAllEffects(0.0);
    for (int frame = 0; frame < 30 * 9; ++frame) {
      UpdateAllEffects(1.0 / 30.0);
      if (kept && frame == 30 * 5) {
        // The owner lets it go: it still runs, then it is deleted.
        EXPECT_TRUE(kept->flags & CEffect::kRegistered) << id;
        delete kept;
        kept = nullptr;
      }
    }
    EXPECT_EQ(log.text().find("effect " + std::to_string(id) + ":"), std::string::npos) << log.text();
    ExpectNothingLeft(id);
    ExpectPicturesAsHeld(id);
    ClearAllEffects();
  }
}

}  // namespace
