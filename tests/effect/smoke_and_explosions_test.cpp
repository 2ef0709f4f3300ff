// Smoke, concentration and explosion emitters: how long each lives, what it makes per step, and
// that the total it emits does not depend on the frame step.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <functional>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/smoke_and_explosions.h"
#include "effect/catalogue/status_and_skill_circles.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_sound.h"
#include "effect/lightning.h"

namespace {

const D3DXVECTOR3 kBlastCentre(2, 0, -1);

class SmokeAndExplosions : public effect_fixture::CatalogueEnv {};

TEST_F(SmokeAndExplosions, AnExplosionLastsATenthOfItsSizeUpToPointEightAndPlaysBothCues) {
  struct row_t {
    int id;
    double lasts;
    float radius, puff;
    std::uint32_t colour;
  };
  for (const row_t& r : {row_t{480, 0.3, 3, 3, 0xFFC85032u},
                         {482, 0.8, 13, 6.5f, 0xFFC85032u},
                         {485, 0.8, 13, 6.5f, 0xFF643296u},
                         {490, 0.5, 5, 3, 0xFF969632u}}) {
    clear_sound_cue_map();
    EXPECT_EQ(Play(r.id, kBlastCentre), nullptr);
    EXPECT_FALSE(IsSoundCueFree("ef060")) << r.id;
    EXPECT_FALSE(IsSoundCueFree("ef061")) << r.id;
    efEffect::CExplode* explode = Only<efEffect::CExplode>();
    ASSERT_NE(explode, nullptr) << r.id;
    EXPECT_FALSE(explode->spherical);
    EXPECT_FALSE(explode->depth_test);
    EXPECT_EQ(explode->particle_mask, 0xFFFFFFFFu);
    EXPECT_EQ(explode->colour, r.colour);
    EXPECT_FLOAT_EQ(explode->end_radius, r.radius);
    EXPECT_FLOAT_EQ(explode->puff_size, r.puff);
    // It ends at the first update at or past its duration (0.8 s is the single-precision 0.8).
    const double ended = Drive(explode, 0.01, 5.0);
    EXPECT_GE(ended, r.lasts - 1e-9) << r.id;
    EXPECT_LT(ended, r.lasts + 0.01 + 1e-9) << r.id;
    ClearAllEffects();
  }
}

TEST_F(SmokeAndExplosions, AnExplosionShorterThanItsIntervalLivesUntilItsFirstPuffs) {
  efEffect::CExplode* explode = MakeExplode(kBlastCentre, false, 1.0f, 0.0f, 0.0f, 0xFFFFFFFFu, 0, true, 0.03);
  ASSERT_NE(explode, nullptr);
  EXPECT_EQ(explode->particle_mask, 1u);
  EXPECT_TRUE(explode->Update(0.0));
  for (int i = 1; i < 5; ++i) {
    explode->time += 0.02;
    EXPECT_TRUE(explode->Update(0.02)) << explode->time;
  }
  explode->time += 0.02;  // 0.1 s: the first tick
  EXPECT_FALSE(explode->Update(0.02));
  EXPECT_EQ(explode->puffs_made, 4);
  // Both radii 0: every puff at the centre, masked and depth-tested as the explosion says.
  const auto puffs = Held(5);
  ASSERT_EQ(puffs.size(), 4u);
  for (const CBillboard* b : puffs) {
    EXPECT_EQ(b->base.position, kBlastCentre);
    EXPECT_EQ(b->update_mask, 1u);
    EXPECT_TRUE(b->depth_test);
    EXPECT_EQ(b->current.colour >> 24, 0u);
  }
  delete explode;
  // A duration of 0 ends at once.
  EXPECT_FALSE(MakeExplode(kBlastCentre, true, 1, 0, 1, 0xFFFFFFFFu, 0, true, 0.0)->Update(0.0));
}

TEST_F(SmokeAndExplosions, ASmokeStepOfATenthMakesSixOrSevenPuffsOnOneRing) {
  auto* smoke = new efEffect::CSmoke(kBlastCentre, 1.0f, 0.0f, 3.0f, 0xA0F0F0F0u, nullptr, 0.015);
  smoke->Update(0.0);
  smoke->time = 0.1;
  EXPECT_TRUE(smoke->Update(0.1));
  const auto puffs = Held(2);
  EXPECT_GE(puffs.size(), 6u);
  EXPECT_LE(puffs.size(), 7u);
  for (const CBillboard* b : puffs) {
    const D3DXVECTOR3 d = b->base.position - kBlastCentre;
    EXPECT_NEAR(std::hypot(d.x, d.z), 0.5f, 1e-5f);  // a sixth of the way to 3
    EXPECT_EQ(d.y, 0.0f);
  }
  // It ends at 0.6 s whatever its interval; an interval of 0 makes nothing.
  EXPECT_NEAR(Drive(smoke, 0.1, 5.0), 0.6, 1e-9);
  ClearAllEffects();
  auto* idle = new efEffect::CSmoke(kBlastCentre, 1.0f, 0.0f, 3.0f, 0xA0F0F0F0u, nullptr, 0.0);
  EXPECT_NEAR(Drive(idle, 0.1, 5.0), 0.6, 1e-9);
  EXPECT_EQ(HeldEverywhere(), 0u);
}

TEST_F(SmokeAndExplosions, TheLateSmokeOfId140StartsTwoThirdsOut) {
  EffectCommand c;
  c.id = 140;
  c.position = kBlastCentre;
  c.scale = 3.0f;
  c.number = std::bit_cast<std::uint32_t>(0.5f);
  CreateEffectFromCommand(c);
  efEffect::CSmoke* smoke = Only<efEffect::CSmoke>();
  ASSERT_NE(smoke, nullptr);
  EXPECT_DOUBLE_EQ(smoke->time, 0.4);
  EXPECT_EQ(smoke->velocity, D3DXVECTOR3(0.5f, 0, 0));
  EXPECT_FLOAT_EQ(smoke->position.y, 0.75f);
  smoke->Update(0.0);
  smoke->time += 0.05;
  smoke->Update(0.05);
  for (const CBillboard* b : Held(2)) {
    const D3DXVECTOR3 d = b->base.position - smoke->position;
    EXPECT_GT(std::hypot(d.x, d.z), 2.0f);
  }
}

TEST_F(SmokeAndExplosions, InwardStreaksStartFullAndShrinkOutwardOnesGrowFromNothing) {
  for (bool inward : {true, false}) {
    auto* gather = new efEffect::CConcentrate(kBlastCentre, 4.0f, 1.0f, 0xFFFFFFFFu, 0, 6, 0.5, 0.05);
    gather->inward = inward;
    gather->Update(0.0);
    gather->time = 0.05;
    gather->Update(0.05);
    const auto streaks = Held(6);
    ASSERT_EQ(streaks.size(), 1u);
    const CBillboard* b = streaks[0];
    EXPECT_GT(b->base.pivot.y, 1.0f);
    if (inward) {
      EXPECT_GE(b->base.size.y, 2.0f);
      EXPECT_EQ(b->tracks[kTrackSize].a[1], 0.0f);
    } else {
      EXPECT_EQ(b->base.size.y, 0.0f);
      EXPECT_GE(b->tracks[kTrackSize].a[1], 2.0f);
    }
    // Alpha 200 to 254 of 255.
    EXPECT_GE(b->base.colour >> 24, 200u);
    EXPECT_LE(b->base.colour >> 24, 254u);
    delete gather;
    ClearAllEffects();
  }
}

TEST_F(SmokeAndExplosions, ASmokeBallAtSpeedTwoEmitsEveryHundredthForHalfASecond) {
  auto* ball = new efEffect::CSmokeBall(kBlastCentre, 2.0);
  EXPECT_FALSE(IsSoundCueFree("ef072"));
  const double ended = Drive(ball, 1.0 / 64.0, 5.0);  // frames that add up exactly to 0.5
  EXPECT_DOUBLE_EQ(ended, 0.5);
  // 50 clouds of three puffs each.
  EXPECT_EQ(HeldEverywhere(), 150u);
}

TEST_F(SmokeAndExplosions, TheBlueThunderBallAndItsCue) {
  Play(488, kBlastCentre);
  EXPECT_FALSE(IsSoundCueFree("ef153"));
  const CThunderBall* ball = Only<CThunderBall>();
  ASSERT_NE(ball, nullptr);
  EXPECT_TRUE(ball->blue);
  EXPECT_DOUBLE_EQ(ball->life, 0.5);
  EXPECT_FLOAT_EQ(ball->size, 8.94999981f);
  EXPECT_FLOAT_EQ(ball->width_factor, 0.7f);
}

// Emitters driven at 1/60 s and at 1/10 s make the same number of particles; the status, which smokes
// or bubbles by its own time at each step, the same number of emissions (a cloud is three puffs).
// The update that crosses an emitter's end still emits every tick of its step, those past the end
// too: each row's step runs from halfway between two ticks before the end to halfway after it.
TEST_F(SmokeAndExplosions, TheLastUpdateEmitsEveryTickItCrosses) {
  struct row_t {
    const char* name;
    std::function<CEffect*()> make;
    double from, step;
    std::size_t emitted;
    std::function<std::size_t(CEffect*)> count = [](CEffect*) { return HeldEverywhere(); };
  };
  const row_t rows[] = {
      {"explosion of 0.3 s, ticks 0.3 and 0.4",
       [] { return new efEffect::CExplode(kBlastCentre, 3, 0, 3, false, 0xFFC85032u, ~0u, false, 0.3); }, 0.25, 0.2, 8,
       [](CEffect* e) { return static_cast<std::size_t>(static_cast<efEffect::CExplode*>(e)->puffs_made); }},
      {"smoke ending at 0.6, ticks 0.6 and 0.7",
       [] { return new efEffect::CSmoke(kBlastCentre, 1, 0, 3, 0xA0F0F0F0u, nullptr, 0.1); }, 0.55, 0.2, 2},
      {"concentrate of 0.6 s, ticks 0.6 and 0.7",
       [] { return new efEffect::CConcentrate(kBlastCentre, 3, 1, 0xFFFFFFFFu, 0, 5, 0.6, 0.1); }, 0.55, 0.2, 2},
      {"smoke ball of 1 s, clouds of three puffs at 1.0, 1.02 and 1.04",
       [] { return new efEffect::CSmokeBall(kBlastCentre, 1.0); }, 0.99, 0.06, 9},
      {"status ending at 1.2, bubbles at 1.2, 1.24 and 1.28",
       [] { return new efEffect::CBatStatus(kBlastCentre, 0x78FFFFFFu, 0x5AFFFFFFu, 5); }, 1.18, 0.12, 3,
       [](CEffect*) { return HeldOf<CBBSprite>(5); }},
  };
  for (const row_t& r : rows) {
    SCOPED_TRACE(r.name);
    CEffect* e = r.make();
    e->Update(0.0);
    e->time = r.from;
    const std::size_t before = r.count(e);
    EXPECT_FALSE(Step(*e, r.step));
    EXPECT_EQ(r.count(e) - before, r.emitted);
    ClearAllEffects();
  }
}

}  // namespace
