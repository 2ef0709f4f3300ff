// The wave, down and directional impacts: a long first frame making only one more shock ring, the down
// hit's cues and streaks below and from size 2.5 (the frame that crosses 0.25 s still streaking), the
// directional impact's eight cones 0.04 s apart, and 613's scale 0 taken as 6.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/smoke_and_explosions.h"
#include "effect/catalogue/wave_down_and_directional_impacts.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_model.h"
#include "effect/effect_sound.h"

namespace {

const D3DXVECTOR3 kImpactPoint(0, 0, 5);

class Impacts : public effect_fixture::CatalogueEnv {
 protected:
  void TearDown() override {
    ClearAllEffects();
    clear_sound_cue_map();
    CatalogueEnv::TearDown();
  }
  static std::size_t ModelsOfLife(double life) {
    std::size_t n = 0;
    for (CEffectModel* m : Registered<CEffectModel>())
      if (m->life == life) ++n;
    return n;
  }
};

TEST_F(Impacts, AWaveImpactsLongFirstFrameMakesOnlyOneMoreRingAndEnds) {
  auto* wave = new efEffect::CWaveImpact(kImpactPoint, 3.0f, 0.4, 0.1);
  EXPECT_EQ(ModelsOfLife(0.4), 1u);
  EXPECT_TRUE(wave->Update(0.0));
  wave->time = 0.25;
  EXPECT_FALSE(wave->Update(0.25));  // two intervals crossed
  EXPECT_EQ(ModelsOfLife(0.4), 2u);
  EXPECT_EQ(wave->rings, 3);
  delete wave;
}

TEST_F(Impacts, ADownHitBelowTwoAndAHalfPlaysThreeCuesAndEndsAtOnce) {
  auto* hit = new efEffect::CDownHitEx(kImpactPoint, 2.4f);
  for (const char* cue : {"ef073", "ef060", "ef061"}) EXPECT_FALSE(IsSoundCueFree(cue)) << cue;
  for (const char* cue : {"ef803", "ef078b"}) EXPECT_TRUE(IsSoundCueFree(cue)) << cue;
  EXPECT_EQ(Held(5).size(), 24u);    // the sparks
  EXPECT_EQ(ModelsOfLife(0.9), 1u);  // the wide shock ring
  ASSERT_EQ(Registered<efEffect::CExplode>().size(), 1u);
  // Its puffs run under every update mask, a scenario scene's too.
  EXPECT_EQ(Registered<efEffect::CExplode>()[0]->particle_mask, 0xFFFFFFFFu);
  EXPECT_FALSE(hit->Update(0.0));
  EXPECT_EQ(Held(2).size(), 0u);
  delete hit;
}

TEST_F(Impacts, ADownHitOfTwoAndAHalfPlaysFiveCuesAndStreaksThroughTheFrameCrossingAQuarter) {
  efEffect::CDownHitEx hit(kImpactPoint, 2.5f);
  for (const char* cue : {"ef073", "ef060", "ef061", "ef803", "ef078b"}) EXPECT_FALSE(IsSoundCueFree(cue)) << cue;
  EXPECT_TRUE(hit.Update(0.0));
  EXPECT_EQ(HeldOf<CPrimitive>(2), 0u);
  hit.time = 0.125;
  EXPECT_TRUE(hit.Update(0.125));
  EXPECT_EQ(HeldOf<CPrimitive>(2), 12u);
  // The frame that began before 0.25 streaks every tick it covers, up to 0.31; none after.
  hit.time = 0.3125;
  EXPECT_TRUE(hit.Update(0.1875));
  EXPECT_EQ(HeldOf<CPrimitive>(2), 31u);
  hit.time = 0.4375;
  EXPECT_TRUE(hit.Update(0.125));
  EXPECT_EQ(HeldOf<CPrimitive>(2), 31u);
  hit.time = 0.5;
  EXPECT_FALSE(hit.Update(0.1));
}

TEST_F(Impacts, TheDirectionalImpactMakesEightConesAFourHundredthApartThinnerAndFarther) {
  auto* impact = new efEffect::CDirImpact(kImpactPoint, D3DXVECTOR3(1, 0, 0), 15.0f);
  EXPECT_EQ(ModelsOfLife(0.56), 1u);
  EXPECT_TRUE(impact->Update(0.0));
  std::vector<double> made;
  bool running = true;
  while (running) {
    impact->time += 0.01;
    running = impact->Update(0.01);
    if (ModelsOfLife(0.4) > made.size()) made.push_back(impact->time);
  }
  ASSERT_EQ(made.size(), 8u);
  EXPECT_NEAR(made.front(), 0.04, 1e-9);
  EXPECT_NEAR(made.back(), 0.32, 1e-9);
  float last_x = 0.0f;
  for (CEffectModel* m : Registered<CEffectModel>())
    if (m->life == 0.4) {
      EXPECT_GT(m->base.position.x, last_x);
      last_x = m->base.position.x;
    }
  delete impact;
}

TEST_F(Impacts, ScaleZeroIsSixForTheRingOfHitCircles) {
  Play(613, kImpactPoint, 0.0f);
  const std::vector<efEffect::CDownHitEx*> hits = Registered<efEffect::CDownHitEx>();
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_FLOAT_EQ(hits[0]->size, 3.0f);
  ClearAllEffects();
  Play(588, kImpactPoint, 4.0f);
  ASSERT_EQ(Registered<efEffect::CDownHitEx>().size(), 1u);
  EXPECT_FLOAT_EQ(Registered<efEffect::CDownHitEx>()[0]->size, 2.0f);
  ClearAllEffects();
  Play(589, kImpactPoint, 6.0f);
  ASSERT_EQ(Registered<efEffect::CDownHitEx>().size(), 1u);
  EXPECT_FLOAT_EQ(Registered<efEffect::CDownHitEx>()[0]->size, 3.0f);
}

}  // namespace
