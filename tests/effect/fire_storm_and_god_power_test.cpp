// The fire storm (its swirl total, none below 1/36 and saturated for a size past reach, its end, at most
// six fountains even in a long frame) and the god power (its charge rings, its one release in the
// update whose span holds the charge time, its 24 glows and three rings even in a long frame, the
// rings at the point itself for a direction straight up, a zero direction taken as +z).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/fire_storm_and_god_power.h"
#include "effect/catalogue/hit_thrust_and_bubble_poison.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_model.h"
#include "effect/effect_sound.h"

namespace {

const D3DXVECTOR3 kStormAt(-3, 1, 5);

class FireStormAndGodPower : public effect_fixture::CatalogueEnv {
 protected:
  void TearDown() override {
    ClearAllEffects();
    clear_sound_cue_map();
    CatalogueEnv::TearDown();
  }
  // The god power's bands of the life (0.3 the charge rings, 0.4 the release rings).
  static std::vector<CEffectModel*> Bands(double life) {
    std::vector<CEffectModel*> out;
    for (CEffectModel* m : Registered<CEffectModel>())
      if (m->life == life && m->model.segments == 32) out.push_back(m);
    return out;
  }
};

TEST_F(FireStormAndGodPower, AStormBelowOneThirtySixthMakesNoSwirlsAndEndsAtFourTenths) {
  auto* storm = new efEffect::CFireStorm(kStormAt, 1.0f / 40.0f);
  EXPECT_EQ(storm->swirl_total, 0u);
  EXPECT_NEAR(Drive(storm, 0.01, 2.0), 0.4, 0.011);
  EXPECT_EQ(HeldOf<CPrimitive>(5), 0u);  // the swirls are the only flat quads
}

TEST_F(FireStormAndGodPower, AStormMakesThirtySixSwirlTriplesASizeAndAtMostSixFountains) {
  auto* storm = new efEffect::CFireStorm(kStormAt, 1.0f);
  EXPECT_EQ(storm->swirl_total, 36u);
  EXPECT_FLOAT_EQ(storm->radius_scale, 6.0f);
  EXPECT_FLOAT_EQ(storm->column_height, 12.0f);
  EXPECT_TRUE(Step(*storm, 0.0));
  EXPECT_TRUE(Step(*storm, 0.5));  // 25 ticks at once: every swirl, five fountains
  EXPECT_EQ(storm->swirls, 36u);
  EXPECT_EQ(storm->fountains, 5u);
  EXPECT_EQ(HeldOf<CPrimitive>(5), 3u * 36u);
  storm->time = 36 * 0.004 + 0.4;
  EXPECT_FALSE(storm->Update(0.01));
  delete storm;
  auto* big = new efEffect::CFireStorm(kStormAt, 10.0f);
  EXPECT_TRUE(Step(*big, 0.0));
  EXPECT_TRUE(Step(*big, 1.0));  // ten fountain ticks
  EXPECT_EQ(big->fountains, 6u);
  EXPECT_EQ(big->swirls, 250u);
  delete big;
}

TEST_F(FireStormAndGodPower, AStormSizePastReachSaturatesItsSwirlTotal) {
  auto* storm = new efEffect::CFireStorm(kStormAt, 1e30f);
  EXPECT_EQ(storm->swirl_total, std::numeric_limits<std::uint32_t>::max());
  delete storm;
  auto* nan_storm = new efEffect::CFireStorm(kStormAt, std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(nan_storm->swirl_total, 0u);
  delete nan_storm;
}

TEST_F(FireStormAndGodPower, GodPowerOfCountTwoReleasesOnceInTheUpdateSpanningThreeTenths) {
  auto* power = new efEffect::CGodPower(kStormAt, D3DXVECTOR3(0, 0, 2), 1.0f, 2);
  ASSERT_EQ(Bands(0.3).size(), 2u);
  EXPECT_NEAR(Bands(0.3)[1]->time, -0.15, 1e-12);
  EXPECT_EQ(power->direction, D3DXVECTOR3(0, 0, 1));
  EXPECT_TRUE(Step(*power, 0.0));
  int releases = 0;
  double released_at = -1.0;
  bool running = true;
  for (int frame = 0; frame < 200 && running; ++frame) {
    const std::size_t thrusts = Registered<efEffect::CHitThrust2>().size();
    running = Step(*power, 1.0 / 60.0);
    if (Registered<efEffect::CHitThrust2>().size() > thrusts) {
      ++releases;
      released_at = power->time;
      EXPECT_TRUE(Registered<efEffect::CHitThrust2>().back()->stab.blue);
    }
  }
  EXPECT_FALSE(running);
  EXPECT_EQ(releases, 1);
  EXPECT_GE(released_at, 0.3 - 1e-9);
  EXPECT_LT(released_at - 1.0 / 60.0, 0.3);
  EXPECT_EQ(power->glows, 24u);
  EXPECT_EQ(power->release_rings, 3);
  delete power;
}

TEST_F(FireStormAndGodPower, ALongFrameStillMakesOnly24GlowsAndThreeRingsAtTheirPlace) {
  for (const D3DXVECTOR3& up : {D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(1, 0, 0)}) {
    auto* power = new efEffect::CGodPower(kStormAt, up, 2.0f, 1);
    EXPECT_TRUE(Step(*power, 0.0));
    EXPECT_FALSE(Step(*power, 5.0));
    EXPECT_EQ(power->glows, 24u);
    EXPECT_EQ(Bands(0.4).size(), 3u);
    const D3DXVECTOR3 expected = up.y == 1.0f ? kStormAt : kStormAt + 1.6f * up;
    for (CEffectModel* ring : Bands(0.4)) EXPECT_EQ(ring->base.position, expected);
    delete power;
    ClearAllEffects();
  }
}

TEST_F(FireStormAndGodPower, AZeroDirectionIsTakenAsPlusZ) {
  auto* power = new efEffect::CGodPower(kStormAt, D3DXVECTOR3(0, 0, 0), 1.0f, 2);
  EXPECT_EQ(power->direction, D3DXVECTOR3(0, 0, 1));
  delete power;
}

}  // namespace
