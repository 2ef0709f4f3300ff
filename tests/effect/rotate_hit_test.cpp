// The rotate hit: a duration of 0 ending at once with its rings living on, the wind discs per tick of
// a long frame, the ring colour of four floats (NaN is 0), the flame cones of 549 and 552 with their
// delays, and the charge glows of 542, 543 and 580 (pending) beside their rotate hits.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/rotate_hit.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_dispatcher.h"
#include "effect/effect_model.h"
#include "effect/effect_sound.h"

namespace {

const D3DXVECTOR3 kWhirlPoint(4, 0, -2);

class RotateHit : public effect_fixture::CatalogueEnv {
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

TEST_F(RotateHit, ADurationOfZeroEndsAtOnceWhileItsTwoRingsLiveSixTenths) {
  auto* whirl = new efEffect::CRotateHit(kWhirlPoint, 9.0f, 0xC8C83232u, 0.0);
  EXPECT_FALSE(whirl->Update(0.0));
  delete whirl;
  const std::vector<CEffectModel*> rings = Registered<CEffectModel>();
  ASSERT_EQ(rings.size(), 2u);
  for (CEffectModel* r : rings) {
    EXPECT_EQ(r->life, 0.6);
    EXPECT_FALSE(r->orient_to_axis);  // flat on the ground
    EXPECT_FLOAT_EQ(r->tracks[kModelScale].a[0], 1.4f * 9.0f);
    EXPECT_EQ(r->base.inner_colour >> 24, 255u);
    EXPECT_EQ(r->base.outer_colour >> 24, 50u);
  }
  EXPECT_FLOAT_EQ(rings[0]->tracks[kModelAngle].a[0], 0.942478f);
  EXPECT_FLOAT_EQ(rings[1]->tracks[kModelAngle].a[0], -0.942478f);
}

TEST_F(RotateHit, ALongFrameMakesAWindDiscPerTickAndTheWhirlEndsAtItsDuration) {
  efEffect::CRotateHit whirl(kWhirlPoint, 10.0f, 0xC8C83232u, 0.3);
  EXPECT_TRUE(whirl.Update(0.0));
  whirl.time = 0.11;
  EXPECT_TRUE(whirl.Update(0.11));  // ticks at 0.025, 0.05, 0.075 and 0.1
  const std::vector<CBillboard*> discs = Held(5);
  ASSERT_EQ(discs.size(), 4u);
  for (CBillboard* b : discs) {
    auto* disc = dynamic_cast<CPrimitive*>(b);
    ASSERT_NE(disc, nullptr);
    EXPECT_FLOAT_EQ(disc->base.position.y, 1.0f);
    EXPECT_TRUE(disc->orient);
    EXPECT_EQ(disc->base.colour & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_GE(disc->base.colour >> 24, 100u);
    EXPECT_LT(disc->base.colour >> 24, 150u);
    EXPECT_GE(disc->tracks[kTrackSize].a[0], 8.0f);
    EXPECT_LT(disc->tracks[kTrackSize].a[0], 17.0f);
  }
  whirl.time = 0.3;
  EXPECT_FALSE(whirl.Update(0.19));
}

TEST_F(RotateHit, MakeRotateHitTurnsItsFourFloatsIntoBytesWithNaNAsZero) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  auto* whirl = dynamic_cast<efEffect::CRotateHit*>(MakeRotateHit(kWhirlPoint, 7.0f, 0.3, 1.5f, -1.0f, 0.5f, nan));
  ASSERT_NE(whirl, nullptr);
  EXPECT_EQ(whirl->colour, 0x00FF0080u);
  EXPECT_EQ(whirl->duration, 0.3);
  EXPECT_EQ(channel_byte(1.0f), 255u);
  EXPECT_EQ(channel_byte(0.0f), 0u);
  EXPECT_EQ(channel_byte(0.2f), 51u);
}

TEST_F(RotateHit, TheFlameConesDriveAlongTheFacingEachLaterThanTheLast) {
  // 552: four cones from 6 to 18 along +x, 0.08 s apart, then its rotate hit.
  Play(552, kWhirlPoint, 1.0f, 0, 0, 0, 1.5707964f);
  std::vector<CEffectModel*> cones;
  for (CEffectModel* m : Registered<CEffectModel>())
    if (m->life == 0.3) cones.push_back(m);
  ASSERT_EQ(cones.size(), 4u);
  for (std::size_t i = 0; i < cones.size(); ++i) {
    EXPECT_NEAR(cones[i]->base.position.x, kWhirlPoint.x + 6.0f, 1e-4f);
    EXPECT_NEAR(cones[i]->tracks[kModelPosition].a[0], kWhirlPoint.x + 18.0f, 1e-4f);
    EXPECT_NEAR(cones[i]->time, -0.08 * static_cast<double>(i), 1e-12);
    EXPECT_TRUE(cones[i]->orient_to_axis);
  }
  ASSERT_EQ(Registered<efEffect::CRotateHit>().size(), 1u);
  EXPECT_FLOAT_EQ(Registered<efEffect::CRotateHit>()[0]->size, 12.0f);
  ClearAllEffects();
  // 549 with its 0.05 s delay, and the rotate hit of 547 after it.
  Play(549, kWhirlPoint);
  int late = 0;
  for (CEffectModel* m : Registered<CEffectModel>())
    if (m->life == 0.25) {
      EXPECT_NEAR(m->time, late == 0 ? -0.05 : -0.15, 1e-6);
      ++late;
    }
  EXPECT_EQ(late, 2);
  ASSERT_EQ(Registered<efEffect::CRotateHit>().size(), 1u);
  EXPECT_FLOAT_EQ(Registered<efEffect::CRotateHit>()[0]->size, 9.0f);
}

TEST_F(RotateHit, TheGlowSquaresPlayTheirRotateHitsAndChargeGlows) {
  // A glow's flare: a flat line anchored at one end of its height.
  const auto flares = [] {
    std::size_t n = 0;
    for (const CBillboard* b : Held(5))
      if (b->base.pivot.y == 1.0f && b->base.colour == 0x64C86432u) ++n;
    return n;
  };
  Play(580, kWhirlPoint);
  ASSERT_EQ(Registered<efEffect::CRotateHit>().size(), 1u);
  EXPECT_EQ(Registered<efEffect::CRotateHit>()[0]->colour, 0xC86464C8u);
  EXPECT_EQ(flares(), 48u);  // 32 round the square of 16 cells, then 542's 16
  ClearAllEffects();
  Play(543, kWhirlPoint);
  EXPECT_EQ(Registered<efEffect::CRotateHit>().size(), 0u);
  EXPECT_EQ(flares(), 2u);
}

}  // namespace
