// The magic circles and the charge burst: 415's circles complete their size and turn at 1.2 s and
// hold, its shadows turning with their bright twins, its glow starting then; 444's burst at its
// height, and on the ground with a height of 0, its rings and wind discs on the ground; heights and
// requests that are not finite.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/smoke_and_explosions.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_dispatcher.h"
#include "effect/effect_model.h"

namespace {

// Each test plays an effect by id at one shared point and then reads the billboards, models and
// gathering effects it left in the fixture's registries. Time passes only through
// UpdateAllEffects, so the circles test can stop the clock at a chosen moment, while the burst
// test looks at the effects as they were created. The tests tell parts apart by life and colour,
// so changing either in the catalogue also changes what is counted here.
const D3DXVECTOR3 kCirclePoint(4, 0.5f, 4);

using MagicCirclesAndChargeBurst = effect_fixture::CatalogueEnv;

TEST_F(MagicCirclesAndChargeBurst, TheCirclesStandStillAtOnePointTwoSecondsAndTheGlowComesThen) {
  Play(415, kCirclePoint, 2.0f);
  UpdateAllEffects(0.0);
  const double step = 0.05;
  double t = 0.0;
  // Picks the circles out by their life of exactly 2 s, which leaves the glow on layer 5 out. It
  // runs again after time has passed, and the angles are compared by index, so the order in which
  // the circles are held must not change between the calls.
  auto circles = [] {
    std::vector<CBillboard*> out;
    for (int layer : {5, 6})
      for (CBillboard* b : Held(layer))
        if (b->life == 2.0) out.push_back(b);
    return out;
  };
  ASSERT_EQ(circles().size(), 4u);
  const CBillboard* glow = nullptr;
  for (CBillboard* b : Held(5))
    if (b->base.colour == 0x50C86432u) glow = b;
  ASSERT_NE(glow, nullptr);
  // A negative age is a wait: the glow starts once 1.2 s have brought its age up to 0.
  EXPECT_DOUBLE_EQ(glow->age, -1.2);
  // The tolerance keeps the loop at 24 steps of 0.05 s. The sum may land a hair under 1.2, and a
  // bare comparison would then take a 25th step.
  while (t < 1.2 - 1e-9) {
    UpdateAllEffects(step);
    t += step;
  }
  std::vector<float> angles;
  for (const CBillboard* c : circles()) {
    EXPECT_NEAR(c->current.size.x, 4.0f, 1e-4f);
    angles.push_back(c->current.angle);
  }
  ASSERT_EQ(angles.size(), 4u);
  // Still from then on: two turns each way, the shadows with their twins.
  UpdateAllEffects(0.3);
  const auto later = circles();
  for (std::size_t i = 0; i < later.size(); ++i) {
    EXPECT_NEAR(later[i]->current.size.x, 4.0f, 1e-4f);
    EXPECT_NEAR(later[i]->current.angle, angles[i], 1e-4f);
    EXPECT_NEAR(std::fabs(angles[i]), 4.0f * 3.14159265f, 1e-3f);
  }
  EXPECT_EQ(Held(5).size() + Held(6).size(), 5u);
}

TEST_F(MagicCirclesAndChargeBurst, TheBurstStandsAtItsHeightAndTheRingsAndDiscsOnTheGround) {
  for (const float h : {6.0f, 0.0f}) {
    // The height travels as the bits of a float in an integer argument; a plain conversion would
    // hand over a different value.
    Play(444, kCirclePoint, 1.5f, std::bit_cast<std::uint32_t>(h));
    const auto gathers = Registered<efEffect::CConcentrate>();
    ASSERT_EQ(gathers.size(), 2u) << h;
    for (const efEffect::CConcentrate* g : gathers) {
      EXPECT_FLOAT_EQ(g->position.y, kCirclePoint.y + h);
      EXPECT_FLOAT_EQ(g->length, 9.0f);
    }
    std::size_t shock = 0, turning = 0;
    for (const CEffectModel* m : Registered<CEffectModel>()) {
      // The life of 0.6 s separates the two turning rings from the three shock rings. With a
      // height of 6 the turning rings stay at y 0.5 while the shock rings stand at 0.5 + 6 + 0.1 =
      // 6.6.
      if (m->life == 0.6) {
        ++turning;
        EXPECT_FLOAT_EQ(m->position.y, kCirclePoint.y) << h;
        EXPECT_EQ(m->base.inner_colour, 0xFFC83232u);
        EXPECT_EQ(m->base.outer_colour, 0x32C83232u);
        EXPECT_NEAR(std::fabs(m->tracks[kModelAngle].a[0]), 0.9424778f, 1e-6f);
      } else {
        ++shock;
        EXPECT_FLOAT_EQ(m->position.y, kCirclePoint.y + h + 0.1f) << h;
      }
    }
    EXPECT_EQ(shock, 3u);
    EXPECT_EQ(turning, 2u);
    std::size_t discs = 0;
    for (const CBillboard* b : Held(5)) {
      if ((b->base.colour & 0xFFFFFFu) != 0xFFFFFFu || b->life > 0.5) continue;
      const auto* disc = dynamic_cast<const CPrimitive*>(b);
      ASSERT_NE(disc, nullptr);
      if (b->base.colour == 0x64FFFFFFu) continue;  // the circle_04 flashes
      ++discs;
      EXPECT_FLOAT_EQ(b->base.position.y, kCirclePoint.y);
      EXPECT_TRUE(disc->orient);
      EXPECT_GE(b->base.colour >> 24, 100u);
      EXPECT_LT(b->base.colour >> 24, 150u);
      EXPECT_FLOAT_EQ(b->base.size.x, 1.0f);
    }
    EXPECT_EQ(discs, 10u) << h;
    // Without this the second height would count the first one's effects as well.
    ClearAllEffects();
  }
}

TEST_F(MagicCirclesAndChargeBurst, AHeightOrRequestThatIsNotFiniteLogsItsIdAndMakesNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  texture_test::LogRecorder log;
  Play(444, kCirclePoint, 1.0f, std::bit_cast<std::uint32_t>(std::numeric_limits<float>::infinity()));
  EXPECT_NE(log.text().find("effect 444: a height"), std::string::npos);
  Play(444, D3DXVECTOR3(nan, 0, 0), 1.0f);
  Play(415, kCirclePoint, nan);
  EXPECT_NE(log.text().find("effect 444: a position or scale"), std::string::npos);
  EXPECT_NE(log.text().find("effect 415: a position or scale"), std::string::npos);
  EXPECT_EQ(HeldEverywhere(), 0u);
  // The gathering effects are looked up by type as well, beside the count of what is held.
  EXPECT_TRUE(Registered<efEffect::CConcentrate>().empty());
}

}  // namespace
