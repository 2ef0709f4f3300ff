// The lightning pillar: nothing at its first update, a ring column per 0.08 s and a burst of two volts
// and six sparks per 0.02 s in long frames too, never past the twentieth burst, with which it ends; a
// scale of 0 sizing 611 at 6 and 546 always at 6 (its factory taking the size it is given, 6 for 0); the
// ring of pillars of 612; the smoke spiral of 655.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/houmeizan_lightning_pillar.h"
#include "effect/catalogue/rotate_attack_sword_skill_and_pillar.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_dispatcher.h"
#include "effect/effect_model.h"
#include "effect/effect_sound.h"
#include "effect/lightning.h"

namespace {

const D3DXVECTOR3 kPillar(-2, 0, 5);

class HoumeizanLightningPillar : public effect_fixture::CatalogueEnv {
 protected:
  void TearDown() override {
    ClearAllEffects();
    clear_sound_cue_map();
    CatalogueEnv::TearDown();
  }
  static std::size_t Columns() {
    std::size_t n = 0;
    for (CEffectModel* m : Registered<CEffectModel>()) n += m->life == 0.4 ? 1 : 0;
    return n;
  }
  // The volts of the bursts (the four of the opening live a whole second).
  static std::size_t BurstVolts() {
    std::size_t n = 0;
    for (CLightningVolt* v : Registered<CLightningVolt>()) n += v->life == 0.7 ? 1 : 0;
    return n;
  }
};

TEST_F(HoumeizanLightningPillar, TheFirstUpdateMakesNothingAndLongFramesMakeEveryTickUpToTheTwentiethBurst) {
  auto* pillar = new efEffect::CHoumeizan(kPillar, 2.0f);
  EXPECT_EQ(Registered<CLightningVolt>().size(), 4u);
  const std::size_t opening = Held(5).size();
  EXPECT_TRUE(pillar->Update(0.0));
  EXPECT_EQ(Held(5).size(), opening);
  EXPECT_EQ(Columns(), 0u);
  // 0.17 s: two ring columns, eight bursts.
  EXPECT_TRUE(Step(*pillar, 0.17));
  EXPECT_EQ(Columns(), 2u);
  EXPECT_EQ(pillar->bursts, 8u);
  EXPECT_EQ(BurstVolts(), 16u);
  for (CLightningVolt* v : Registered<CLightningVolt>())
    if (v->life == 0.7) {
      EXPECT_TRUE(v->pinched_ends);
      EXPECT_FALSE(v->depth_test);
    }
  // A frame spanning the rest: twelve more bursts, then it ends and drops the remaining ticks.
  EXPECT_FALSE(Step(*pillar, 0.5));
  EXPECT_EQ(pillar->bursts, 20u);
  EXPECT_EQ(BurstVolts(), 40u);
  EXPECT_EQ(Columns(), 8u);
  delete pillar;
}

TEST_F(HoumeizanLightningPillar, AtSixtiethsItEndsAsItsClockReachesFourTenths) {
  auto* pillar = new efEffect::CHoumeizan(kPillar, 1.0f);
  EXPECT_NEAR(Drive(pillar, 1.0 / 60.0, 2.0), 0.4, 1.0 / 60.0);
}

TEST_F(HoumeizanLightningPillar, AScaleOfZeroSizes611AtSixAnd546AlwaysPlaysSix) {
  Play(611, kPillar, 0.0f);
  auto* pillar = Only<efEffect::CHoumeizan>();
  ASSERT_NE(pillar, nullptr);
  EXPECT_FLOAT_EQ(pillar->scale, 6.0f);
  ClearAllEffects();
  Play(546, kPillar, 2.5f);
  pillar = Only<efEffect::CHoumeizan>();
  ASSERT_NE(pillar, nullptr);
  EXPECT_FLOAT_EQ(pillar->scale, 6.0f);
  ClearAllEffects();
  // Its factory takes the size it is given, 6 for 0.
  for (const auto& [size, made] : {std::pair{2.0f, 2.0f}, std::pair{0.0f, 6.0f}}) {
    SpawnEffect546(kPillar, size);
    pillar = Only<efEffect::CHoumeizan>();
    ASSERT_NE(pillar, nullptr);
    EXPECT_FLOAT_EQ(pillar->scale, made) << size;
    ClearAllEffects();
  }
  // Made directly with 0, it has no beam: three discs and no other quad.
  delete new efEffect::CHoumeizan(kPillar, 0.0f);
  EXPECT_EQ(HeldOf<CPrimitive>(5), 3u);
}

TEST_F(HoumeizanLightningPillar, Id612RaisesFiveDelayedOrangePillarsOnACircleAndALargerOneAtItsCentre) {
  Play(612, kPillar, 0.0f);
  const std::vector<efEffect::CLindelSkill7*> pillars = Registered<efEffect::CLindelSkill7>();
  ASSERT_EQ(pillars.size(), 6u);
  for (std::size_t j = 0; j < 5; ++j) {
    const D3DXVECTOR3 d = pillars[j]->position - kPillar;
    EXPECT_NEAR(D3DXVec3Length(&d), 6.0f, 1e-4f) << j;
    EXPECT_FLOAT_EQ(pillars[j]->size, 6.0f);
    EXPECT_FALSE(pillars[j]->blue);
  }
  EXPECT_FLOAT_EQ(pillars[5]->size, 9.0f);
  EXPECT_EQ(pillars[5]->position, kPillar);
}

TEST_F(HoumeizanLightningPillar, TheSmokeSpiralPuts160PuffsInFourArmsStartingOverHalfASecondAfterItsDelay) {
  SpawnEffect655(kPillar, 0xC8DC4669u, 2.0f, 0.0f, 3.0f, 0.1f);
  const std::vector<CBillboard*> puffs = Held(5);
  ASSERT_EQ(puffs.size(), 160u);
  double latest = 0.0;
  for (CBillboard* b : puffs) {
    EXPECT_LE(b->age, -0.1 + 1e-9);
    latest = std::min(latest, b->age);
    EXPECT_FALSE(b->depth_test);
    EXPECT_EQ(b->base.colour & 0xFFFFFFu, 0xDC4669u);
  }
  EXPECT_NEAR(latest, -(0.1 + 0.5 * 39.0 / 40.0), 1e-6);
}

}  // namespace
