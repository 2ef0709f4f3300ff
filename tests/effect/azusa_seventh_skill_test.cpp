// Azusa's seventh skill: the strike's direction from the angle and its scale 0 taken as 6, the ring
// train ending in the frame its clock reaches 0.2 s with its twenty-one rings, 608's thirty-two smoke
// puffs, the line's glows sized in world units, and a facing that is not a number.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/azusa_seventh_skill.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_model.h"
#include "effect/effect_sound.h"

namespace {

const D3DXVECTOR3 kStrikeUser(2, 0, -1);

class AzusaSeventhSkill : public effect_fixture::CatalogueEnv {
 protected:
  void TearDown() override {
    ClearAllEffects();
    clear_sound_cue_map();
    CatalogueEnv::TearDown();
  }
};

TEST_F(AzusaSeventhSkill, TheAngleAimsTheStrikeAndAScaleOfZeroIsSix) {
  struct row_t {
    float angle;
    float scale;
    D3DXVECTOR3 direction;
    float made_scale;
  };
  for (const row_t& r : {row_t{0.0f, 0.0f, {0, 0, 1}, 6.0f}, {1.5707964f, 2.0f, {1, 0, 0}, 2.0f}}) {
    Play(554, kStrikeUser, r.scale, 0, 0, 0, r.angle);
    auto* strike = Only<efEffect::CAzusaSkill7>();
    ASSERT_TRUE(strike) << r.angle;
    EXPECT_NEAR(strike->direction.x, r.direction.x, 1e-6f);
    EXPECT_NEAR(strike->direction.z, r.direction.z, 1e-6f);
    EXPECT_FLOAT_EQ(strike->scale, r.made_scale);
    // The rotation turns the up axis onto the strike.
    D3DXVECTOR3 up(0, 1, 0), turned;
    D3DXVec3TransformNormal(&turned, &up, &strike->rotation);
    EXPECT_NEAR(turned.x, r.direction.x, 1e-5f);
    EXPECT_NEAR(turned.z, r.direction.z, 1e-5f);
    // The first ring is a disc half a scale along the strike.
    const auto rings = Registered<CEffectModel>();
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_NEAR(rings[0]->base.position.x, kStrikeUser.x + 0.5f * r.made_scale * r.direction.x, 1e-5f);
    EXPECT_NEAR(rings[0]->base.position.z, kStrikeUser.z + 0.5f * r.made_scale * r.direction.z, 1e-5f);
    EXPECT_FALSE(IsSoundCueFree("ef933"));
    ClearAllEffects();
    clear_sound_cue_map();
  }
}

TEST_F(AzusaSeventhSkill, AtSixtyFramesASecondTheTrainEndsAsItsClockReachesAFifthAfterTwentyOneRings) {
  Play(554, kStrikeUser, 1.0f);
  auto* strike = Only<efEffect::CAzusaSkill7>();
  ASSERT_TRUE(strike);
  const double ended = Drive(strike, 1.0 / 60.0, 1.0);
  EXPECT_GE(ended, 0.2 - 1e-9);
  EXPECT_LT(ended, 0.2 + 1.0 / 60.0);
  EXPECT_EQ(Registered<CEffectModel>().size(), 21u);
  // A streak or two each frame, lying along the strike.
  const std::size_t streaks = HeldOfColour(0x78C86432u);
  EXPECT_GE(streaks, 19u);
  EXPECT_LE(streaks, 21u);
}

TEST_F(AzusaSeventhSkill, Id608AddsThirtyTwoSmokePuffsAlongTheLineAnd554None) {
  for (const auto& [id, puffs] : {std::pair{554, 0u}, {608, 32u}}) {
    Play(id, kStrikeUser, 1.0f);
    EXPECT_EQ(HeldOfColour(0xC8C85032u), puffs) << id;
    EXPECT_EQ(HeldOfColour(0xC8C83232u), 256u) << id;
    ClearAllEffects();
  }
}

TEST_F(AzusaSeventhSkill, TheLinesGlowsKeepTheirWorldSizeWhateverTheScaleAndRunOutOverAFifth) {
  for (float scale : {1.0f, 4.0f}) {
    Play(554, kStrikeUser, scale);
    for (const CBillboard* b : Held(5)) {
      if (b->base.colour != 0xC8C83232u) continue;
      EXPECT_GE(b->base.size.x, 0.25f);
      EXPECT_LT(b->base.size.x, 1.0f);
      EXPECT_LE(b->age, -0.0 + 1e-9);
      EXPECT_GE(b->age, -0.3 - 1e-9);
      EXPECT_FALSE(b->depth_test);
    }
    ClearAllEffects();
  }
}

TEST_F(AzusaSeventhSkill, AFacingThatIsNotANumberLogsTheIdAndMakesNothing) {
  for (int id : {554, 608}) {
    texture_test::LogRecorder log;
    Play(id, kStrikeUser, 1.0f, 0, 0, 0, std::numeric_limits<float>::quiet_NaN());
    EXPECT_NE(log.text().find("effect " + std::to_string(id) + ":"), std::string::npos) << id;
    EXPECT_EQ(HeldEverywhere(), 0u);
    EXPECT_TRUE(Registered<efEffect::CAzusaSkill7>().empty());
  }
}

}  // namespace
