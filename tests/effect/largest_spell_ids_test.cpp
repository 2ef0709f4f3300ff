// The ids of the curse rain, the iceberg, the catastrophe and the tempest, and the factories of the
// cure column, the magic circle, the fire spirals, the tiger rain and the slash swirls, each run
// through the dispatcher to its end on the null backend with their meshes in place: the registry
// holds only batchers again, each layer's live count matches, no id logs, and the textures they took
// are handed back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effect/catalogue_fixture.h"
#include "effect/effect_dispatcher.h"
#include "effect/effect_sound.h"
#include "meshgen/mesh_source.h"

namespace {

const std::vector<int> kLargestSpellIds{422, 425, 426, 427, 421, 423, 428, 429, 661, 662, 441, 442, 443};

class LargestSpellIds : public effect_fixture::CatalogueEnv {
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
  void WriteMesh(const char* file) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(meshgen::BuildXFile("box m -1 0 -1 1 2 1\n", meshgen::XForm::kText, &bytes, &error)) << error;
    WriteFile(file, bytes);
  }
};

TEST_F(LargestSpellIds, EachIdRunsToItsEndAndLeavesRegistryCountsAndTexturesAsTheyWere) {
  for (const char* file : {"mesh/effect/ice04.x", "mesh/effect/eftest_tornad.x", "mesh/effect/space_stone01.x",
                           "mesh/effect/space_stone02.x"})
    WriteMesh(file);
  HoldPictures({"hit2",     "wind_00",   "ball_02",   "ball_03",    "ball_05",    "effect01", "cross_00",
                "cross_01", "circle_02", "circle_04", "circle_10",  "circle_11",  "s_ring0",  "ice_04",
                "ice_05",   "explo_16",  "stone_01",  "thunder_00", "spark_ball", "smoke",    "smoke_00",
                "magic_00", "beam_00",   "par01",     "effect06",   "effect09",   "circle_18"});
  for (const int id : kLargestSpellIds) {
    texture_test::LogRecorder log;
    EXPECT_EQ(Play(id, D3DXVECTOR3(1, 0, 2), 1.0f), nullptr) << id;
    UpdateAllEffects(0.0);
    for (int frame = 0; frame < 30 * 12; ++frame) UpdateAllEffects(1.0 / 30.0);
    EXPECT_EQ(log.text().find("effect " + std::to_string(id) + ":"), std::string::npos) << log.text();
    ExpectNothingLeft(id);
    ExpectPicturesAsHeld(id);
    ClearAllEffects();
  }
}

}  // namespace
