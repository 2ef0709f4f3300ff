// The ids of the fireballs, the Byako beams, the fire spears and spear volleys and Hakuto's
// talismans, each run through the dispatcher from a position to a target on the null backend until it
// is over: the registry holds only batchers again, each layer's live count matches, no id logs, and
// the textures they took are handed back.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "effect/catalogue_fixture.h"
#include "effect/effect_dispatcher.h"
#include "effect/effect_sound.h"

namespace {

const std::vector<int> kThrowIds{654, 78, 79, 400, 401, 436, 437, 438, 439, 440, 448, 449, 445, 446, 447, 450};

class ProjectileAndTalismanIds : public effect_fixture::CatalogueEnv {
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

TEST_F(ProjectileAndTalismanIds, EachIdRunsToItsEndAndLeavesRegistryCountsAndTexturesAsTheyWere) {
  HoldPictures({"smoke",     "smoke_00",  "ball_02", "ball_03", "ball_05",  "shine_00",   "circle_02", "circle_04",
                "circle_11", "circle_30", "hit1",    "hit2",    "beam_00",  "par01",      "spear_p",   "spear_f",
                "spear_n",   "sword_n",   "wind_00", "fuda",    "heart_01", "thunder_00", "effect06",  "explo_00"});
  for (const int id : kThrowIds) {
    texture_test::LogRecorder log;
    EffectCommand c;
    c.id = id;
    c.position = D3DXVECTOR3(1, 1, 2);
    c.target = D3DXVECTOR3(9, 0, 14);
    c.scale = 1.0f;
    c.kind = 5;
    c.number = std::bit_cast<std::uint32_t>(0.5f);
    EXPECT_EQ(CreateEffectFromCommand(c), nullptr) << id;
    UpdateAllEffects(0.0);
    for (int frame = 0; frame < 30 * 8; ++frame) UpdateAllEffects(1.0 / 30.0);
    EXPECT_EQ(log.text().find("effect " + std::to_string(id) + ":"), std::string::npos) << log.text();
    ExpectNothingLeft(id);
    ExpectPicturesAsHeld(id);
    ClearAllEffects();
  }
}

}  // namespace
