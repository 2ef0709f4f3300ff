// Hakuto's talismans: a talisman held back by the run mask stays frozen while the effect's own clock
// still ends it; the thunder talisman crackles every 0.02 s in flight and every 0.15 s after, from the
// point of each tick, and strikes at the absolute height 0.1; the hold talismans fly to the absolute
// height 3 and burst there; the heading; the hearts of 446.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "effect/catalogue/hakuto_talisman_skills.h"
#include "effect/catalogue/smoke_and_explosions.h"
#include "effect/catalogue/status_clouds.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_dispatcher.h"
#include "effect/effect_registry.h"
#include "effect/effect_sound.h"
#include "effect/lightning.h"

namespace {

constexpr float kPi = 3.14159265f;

class HakutoTalismans : public effect_fixture::CatalogueEnv {
 protected:
  void TearDown() override {
    ClearAllEffects();
    clear_sound_cue_map();
    CatalogueEnv::TearDown();
  }
  static void Throw(int id, const D3DXVECTOR3& from, const D3DXVECTOR3& to, float scale) {
    EffectCommand c;
    c.id = id;
    c.position = from;
    c.target = to;
    c.scale = scale;
    CreateEffectFromCommand(c);
  }
};

TEST_F(HakutoTalismans, APausedTalismanStaysFrozenWhileItsClockEndsIt) {
  auto* talisman = new efEffect::CHakutoAttack(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(6, 0, 0), 0.0f, 0.3, 1.0f);
  ASSERT_TRUE(talisman->Update(0.0));
  ASSERT_NE(talisman->talisman, nullptr);
  ASSERT_TRUE(Step(*talisman, 0.1));
  const double age = talisman->talisman->age;
  {
    const sorvane::effect::run_mask_scope_t scope(sorvane::effect::kScenarioMask);
    ASSERT_NE(talisman->update_mask & sorvane::effect::kScenarioMask, talisman->update_mask);
    ASSERT_TRUE(Step(*talisman, 0.1));
    EXPECT_DOUBLE_EQ(talisman->talisman->age, age);
    EXPECT_FALSE(Step(*talisman, 0.1));
    EXPECT_DOUBLE_EQ(talisman->talisman->age, age);
  }
  // The talisman stands where the effect's clock puts it.
  EXPECT_NEAR(talisman->talisman->current.position.x, 6.0f, 1e-4f);
  delete talisman;
}

TEST_F(HakutoTalismans, TheThunderTalismanCrackles50TimesASecondInFlightAndSevenAfter) {
  auto* gourai = new efEffect::CHakutoGourai(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 12, 0), 0.0f, 0.3, 1.7, 1.0f);
  auto volts = [] { return Registered<CLightningVolt>().size(); };
  ASSERT_TRUE(gourai->Update(0.0));
  EXPECT_EQ(volts(), 0u);
  // 0.02 s to 0.12 s in flight: the ticks counted one frame behind, five of them, three bolts each,
  // from the points the talisman passed at each tick.
  gourai->time = 0.02;
  ASSERT_TRUE(Step(*gourai, 0.1));
  EXPECT_EQ(volts(), 15u);
  const std::vector<CLightningVolt*> bolts = Registered<CLightningVolt>();
  for (std::size_t i = 0; i < bolts.size(); i += 3)
    EXPECT_NEAR(bolts[i]->start.y, 40.0f * (0.02f + 0.02f * i / 3), 1e-3f);
  // 1.0 s to 1.3 s after the arrival: two 0.15 s ticks.
  gourai->time = 1.0;
  ASSERT_TRUE(Step(*gourai, 0.3));
  const std::vector<CLightningVolt*> after = Registered<CLightningVolt>();
  ASSERT_EQ(after.size(), 21u);
  for (std::size_t i = 15; i < after.size(); ++i) EXPECT_FLOAT_EQ(after[i]->start.y, 12.0f);
  delete gourai;
}

TEST_F(HakutoTalismans, TheThunderStrikesAtTheAbsoluteHeightUnderTheTalismanOnArrival) {
  auto* gourai = new efEffect::CHakutoGourai(D3DXVECTOR3(0, 5, 0), D3DXVECTOR3(3, 12, 4), 0.0f, 0.3, 1.7, 1.0f);
  ASSERT_TRUE(gourai->Update(0.0));
  ASSERT_TRUE(Step(*gourai, 0.28));
  EXPECT_TRUE(Registered<CThunderBall>().empty());
  ASSERT_TRUE(Step(*gourai, 0.04));
  CThunderBall* ball = Only<CThunderBall>();
  ASSERT_NE(ball, nullptr);
  EXPECT_FLOAT_EQ(ball->centre.y, 0.1f);
  EXPECT_FLOAT_EQ(ball->centre.x, 3.0f);
  EXPECT_NEAR(ball->time, -0.9 * 1.7, 1e-6);
  EXPECT_TRUE(ball->blue);
  EXPECT_FALSE(IsSoundCueFree("ef104"));
  delete gourai;
}

TEST_F(HakutoTalismans, TheHoldTalismansFlyToHeightThreeAndBurstIntoABindingCloud) {
  Throw(445, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(10, 0, 0), 2.0f);
  const std::vector<efEffect::CHakutoHold*> holds = Registered<efEffect::CHakutoHold>();
  ASSERT_EQ(holds.size(), 6u);
  for (std::size_t i = 0; i < holds.size(); ++i) {
    const float a = static_cast<float>(i) * kPi / 3.0f;
    EXPECT_FLOAT_EQ(holds[i]->destination.y, 3.0f);
    EXPECT_NEAR(holds[i]->destination.x, 10.0f + 2.0f * std::cos(a), 1e-4f);
    EXPECT_NEAR(holds[i]->destination.z, 2.0f * std::sin(a), 1e-4f);
  }
  efEffect::CHakutoHold* hold = holds[0];
  ASSERT_TRUE(hold->Update(0.0));
  ASSERT_TRUE(Step(*hold, 0.2));
  EXPECT_TRUE(Registered<efEffect::CSmoke>().empty());
  ASSERT_TRUE(Step(*hold, 0.2));
  // The talisman has turned back to its own angle at the destination.
  EXPECT_FLOAT_EQ(hold->talisman->current.angle, 0.0f);
  EXPECT_FLOAT_EQ(hold->talisman->current.position.y, 3.0f);
  efEffect::CSmoke* cloud = Only<efEffect::CSmoke>();
  ASSERT_NE(cloud, nullptr);
  EXPECT_NEAR(cloud->time, -1.2, 1e-9);
  efEffect::CBatFailItem* bind = Only<efEffect::CBatFailItem>();
  ASSERT_NE(bind, nullptr);
  EXPECT_NEAR(bind->time, -1.4, 1e-9);
  EXPECT_EQ(HeldOfColour(0xA0C86432u, 2) + HeldOfColour(0xA0969632u, 2), 60u);
}

TEST_F(HakutoTalismans, TheHeadingFollowsTheLargerOfTheTwoOffsets) {
  struct row_t {
    D3DXVECTOR3 to;
    float angle;
  };
  for (const row_t& r : {row_t{{-3, 0, 1}, -kPi / 2.0f},
                         {{3, 0, -1}, kPi / 2.0f},
                         {{2, 0, 2}, kPi / 2.0f},
                         {{-2, 0, 2}, -kPi / 2.0f},
                         {{1, 0, -3}, kPi},
                         {{1, 0, 3}, 0.0f},
                         {{0, 0, 0}, kPi / 2.0f}})
    EXPECT_FLOAT_EQ(talisman_heading(D3DXVECTOR3(0, 0, 0), r.to), r.angle) << r.to.x << " " << r.to.z;
}

TEST_F(HakutoTalismans, ThePinkTalismansThrowARingOfHearts) {
  Throw(446, D3DXVECTOR3(1, 0, 1), D3DXVECTOR3(0, 0, 0), 4.0f);
  const std::vector<efEffect::CHakutoSexy*> thrown = Registered<efEffect::CHakutoSexy>();
  ASSERT_EQ(thrown.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(thrown[i]->time, -0.05 * i, 1e-12);
    EXPECT_NEAR(thrown[i]->destination.x, -3.0f, 1e-4f);
    EXPECT_EQ(thrown[i]->talisman->base.colour, 0xFFFFA0F0u);
  }
  std::size_t hearts = 0;
  for (const CBillboard* b : Held(5)) hearts += b->base.colour == 0xC8C86496u && b->life == 0.4 ? 1 : 0;
  EXPECT_EQ(hearts, 480u);
}

}  // namespace
