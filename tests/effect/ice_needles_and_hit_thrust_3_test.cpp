// Ice needles 2 and hit thrust 3: one needle for a scale under 10 and ten for 50 with their end times,
// a long frame's needles aged to their slots and never more than N, the stab's red racing rings, the
// thrust sparks' colour, and the flashes of 646 and 385.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/ice_needles_and_hit_thrust_3.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_model.h"
#include "effect/effect_sound.h"

namespace {

const D3DXVECTOR3 kNeedleRoot(0, 0, 0);

class IceNeedle2 : public effect_fixture::CatalogueEnv {
 protected:
  // Held effects and played cues outlive a test body, so both are cleared here; a cue left over
  // from one test would make another's check that "ef095" is still free fail.
  void TearDown() override {
    ClearAllEffects();
    clear_sound_cue_map();
    CatalogueEnv::TearDown();
  }
};

TEST_F(IceNeedle2, AScaleOfNineRaisesOneNeedleForHalfASecondAndFiftyTenEndingAtPointNineFive) {
  struct row_t {
    float scale;
    std::uint32_t needles;
    double ends;
  };
  // The end time is half a second plus 0.05 s for each needle after the first: 0.5 + 9 · 0.05 =
  // 0.95 for ten.
  for (const row_t& row : {row_t{9.0f, 1, 0.5}, row_t{50.0f, 10, 0.95}}) {
    Play(190, kNeedleRoot, row.scale);
    efEffect::CIceNeedle2* needles = Only<efEffect::CIceNeedle2>();
    ASSERT_NE(needles, nullptr);
    EXPECT_EQ(needles->count, row.needles);
    EXPECT_FLOAT_EQ(needles->length, 0.5f * static_cast<float>(row.needles) + 3.0f);
    // Taken out of the registry first, so that the row is advanced by Drive alone.
    needles->Unregister();
    // Steps of 1/64 s add up exactly in binary, which allows an exact comparison: the row ends on
    // the first step at or past its time, 32/64 for 0.5 and 61/64 for 0.95.
    EXPECT_EQ(Drive(needles, 1.0 / 64.0, 2.0), std::ceil(row.ends * 64.0) / 64.0) << row.scale;
    ClearAllEffects();
  }
}

TEST_F(IceNeedle2, ALongFrameRaisesTheNeedlesOfItsTicksEachAgedToItsSlotButNoMoreThanN) {
  efEffect::CIceNeedle2 row(kNeedleRoot, D3DXVECTOR3(0, 0, 1), 4.0f, 3);
  EXPECT_TRUE(row.Update(0.0));
  // The row is never registered, so the test moves its clock by hand before each Update.
  row.time = 0.26;
  EXPECT_TRUE(row.Update(0.26));  // five ticks, three needles
  EXPECT_EQ(row.emitted, 3u);
  std::vector<CEffectModel*> crystals = Registered<CEffectModel>();
  ASSERT_EQ(crystals.size(), 6u);
  for (std::size_t i = 0; i < crystals.size(); ++i) {
    // Each needle is two crystals, made one after the other: indices 0 and 1 are needle 0. The
    // three needles are 0.26, 0.21 and 0.16 s old and stand at z = 0, 6 and 12.
    const std::size_t n = i / 2;
    EXPECT_NEAR(crystals[i]->time, 0.26 - 0.05 * static_cast<double>(n), 1e-12);
    EXPECT_FLOAT_EQ(crystals[i]->base.position.z, 1.5f * 4.0f * static_cast<float>(n));
    EXPECT_FLOAT_EQ(crystals[i]->base.position.y, 0.3f);
    EXPECT_EQ(crystals[i]->end_value, 8);
  }
  EXPECT_FALSE(IsSoundCueFree("ef051"));
  EXPECT_TRUE(IsSoundCueFree("ef095"));
  row.time = 0.5;
  EXPECT_TRUE(row.Update(0.24));
  EXPECT_FALSE(IsSoundCueFree("ef095"));
  EXPECT_FALSE(IsSoundCueFree("ef376"));
  // Three needles end the row at 0.5 + 2 · 0.05 = 0.6 s.
  row.time = 0.6;
  EXPECT_FALSE(row.Update(0.1));
}

TEST_F(IceNeedle2, HitThrustThreeRacesRedRingsInItsRedSetAndEndsAtPointThreeFive) {
  efEffect::CHitThrust3 red(kNeedleRoot, D3DXVECTOR3(0, 0, 1), 1.0f, false);
  efEffect::CHitThrust3 blue(kNeedleRoot, D3DXVECTOR3(0, 0, 1), 1.0f, true);
  EXPECT_FLOAT_EQ(red.stab.ring_rgb[0], 1.0f);
  EXPECT_FLOAT_EQ(red.stab.ring_rgb[2], 70.0f / 255.0f);
  EXPECT_FLOAT_EQ(blue.stab.ring_rgb[0], 30.0f / 255.0f);
  red.time = 0.34;
  EXPECT_TRUE(red.Update(0.34));
  red.time = 0.35;
  EXPECT_FALSE(red.Update(0.01));
}

TEST_F(IceNeedle2, ThrustSparksAreWhiteForColourZeroAndOfTheColourOtherwise) {
  SpawnThrustSparks(kNeedleRoot, 0, 2.0f);
  SpawnThrustSparks(kNeedleRoot, 0x12C83232u, 2.0f);
  const std::vector<CBillboard*> sparks = Held(5);
  ASSERT_EQ(sparks.size(), 48u);
  // The first 24 sparks come from the call with colour 0, the rest from the second. The given
  // alpha, 0x12, is not used: each spark's own lies from 160 to 239.
  for (std::size_t i = 0; i < sparks.size(); ++i) {
    EXPECT_EQ(sparks[i]->base.colour & 0xFFFFFFu, i < 24 ? 0xFFFFFFu : 0xC83232u);
    EXPECT_GE(sparks[i]->base.colour >> 24, 160u);
    EXPECT_LT(sparks[i]->base.colour >> 24, 240u);
    EXPECT_LE(sparks[i]->age, 0.0);
    EXPECT_GT(sparks[i]->age, -0.2);
  }
}

TEST_F(IceNeedle2, TheStabFactoriesPlayTheirStabsFlashesAndCues) {
  Play(385, kNeedleRoot, 2.0f);
  ASSERT_EQ(Registered<efEffect::CHitThrust3>().size(), 1u);
  EXPECT_FALSE(Registered<efEffect::CHitThrust3>()[0]->stab.blue);
  EXPECT_FLOAT_EQ(Registered<efEffect::CHitThrust3>()[0]->stab.width, 1.0f);
  // Three flash rings and two sprays of 24 sparks.
  EXPECT_EQ(Held(5).size(), 3u + 48u);
  EXPECT_FALSE(IsSoundCueFree("sb006"));
  ClearAllEffects();
  Play(249, kNeedleRoot, 2.0f);
  const std::vector<efEffect::CHitThrust3*> stabs = Registered<efEffect::CHitThrust3>();
  ASSERT_EQ(stabs.size(), 10u);
  // A negative clock holds a stab back, so the ten start a tenth of a second apart, the last 0.9 s
  // late.
  for (std::size_t c = 0; c < stabs.size(); ++c) EXPECT_NEAR(stabs[c]->time, -0.1 * static_cast<double>(c), 1e-12);
}

}  // namespace
