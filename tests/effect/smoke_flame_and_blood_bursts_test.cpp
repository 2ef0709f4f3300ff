// The smoke, flame and blood bursts: 26's spray within 3.8·s/9 and 513's within 3.8·s/3, both 0.28 s
// after the central splash; 141 handing nothing back though persistent; 578's smoke started part-way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/smoke_and_explosions.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_sound.h"

namespace {

// Plays the burst ids and inspects the billboards, smoke and cues they leave, without advancing
// time. Delays therefore show up as negative ages and head starts as positive times. Sizes and
// distances are checked against the scale passed to Play.
const D3DXVECTOR3 kBleedPoint(-3, 1, 2);

class Bursts : public effect_fixture::CatalogueEnv {
 protected:
  void TearDown() override {
    ClearAllEffects();
    clear_sound_cue_map();
    CatalogueEnv::TearDown();
  }
};

TEST_F(Bursts, BloodSpraysOverARadiusOfTheScaleAndStartsPointTwoEightAfterTheCentre) {
  struct spray_t {
    int id;
    float radius;  // for scale 9
  };
  // At scale 9 the radii are 3.8 · 9 / 9 = 3.8 and 3.8 · 9 / 3 = 11.4.
  for (const spray_t& spray : {spray_t{26, 3.8f}, spray_t{513, 11.4f}}) {
    Play(spray.id, kBleedPoint, 9.0f);
    const std::vector<CBillboard*> splashes = Held(2);
    ASSERT_EQ(splashes.size(), 25u) << spray.id;
    float farthest = 0.0f;
    int central = 0;
    for (CBillboard* b : splashes) {
      EXPECT_NE(dynamic_cast<CBBSprite*>(b), nullptr);
      const D3DXVECTOR3 d = b->base.position - kBleedPoint;
      const float r = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
      // Only the central splash has an age of exactly 0; the other 24 are still waiting with
      // negative ages.
      if (b->age == 0.0) {
        ++central;
        EXPECT_FLOAT_EQ(r, 0.0f);
        // The central size grows with the radius: 2.8 for id 26 and 8.4 for id 513.
        EXPECT_FLOAT_EQ(b->base.size.x, 2.8f * spray.radius / 3.8f);
      } else {
        EXPECT_LE(b->age, -0.28 + 1e-9) << spray.id;
        // The stagger is at most 23 steps of 0.02 s, so the latest splash starts 0.74 s after the
        // centre.
        EXPECT_GE(b->age, -0.28 - 0.02 * 23 - 1e-9) << spray.id;
        farthest = std::max(farthest, r);
      }
    }
    EXPECT_EQ(central, 1) << spray.id;
    EXPECT_LE(farthest, spray.radius * 1.0001f) << spray.id;
    // The lower bound catches a spray bunched around the centre, which the upper bound alone would
    // accept.
    EXPECT_GT(farthest, 0.5f * spray.radius) << spray.id;
    EXPECT_FALSE(IsSoundCueFree("sb022"));
    ClearAllEffects();
    clear_sound_cue_map();
  }
}

TEST_F(Bursts, TheFlameColumnIsPersistentButHandsNothingBackAndTheShockSmokeStartsPartWay) {
  EXPECT_EQ(Play(141, kBleedPoint, 2.0f), nullptr);
  EXPECT_EQ(Held(5).size(), 22u);  // twenty flames and two glows
  EXPECT_FALSE(IsSoundCueFree("ef104"));
  ClearAllEffects();
  EXPECT_EQ(Play(578, kBleedPoint, 2.0f), nullptr);
  const std::vector<efEffect::CSmoke*> smoke = Registered<efEffect::CSmoke>();
  ASSERT_EQ(smoke.size(), 1u);
  // The exact comparison needs the double 0.2; a value that had passed through single precision
  // would differ.
  EXPECT_EQ(smoke[0]->time, 0.2);
  EXPECT_FALSE(IsSoundCueFree("sb006"));
}

TEST_F(Bursts, TheSingleSplashIsBloodOneAtAThirdOfTwoPointEightScales) {
  Play(467, kBleedPoint, 3.0f);
  ASSERT_EQ(Held(2).size(), 1u);
  // 2.8 · 3 / 3 = 2.8 at this scale.
  EXPECT_FLOAT_EQ(Held(2)[0]->base.size.x, 2.8f);
  EXPECT_FALSE(IsSoundCueFree("se089"));
}

}  // namespace
