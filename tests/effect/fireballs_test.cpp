// The thrown fireball: the ball ends in the frame its clock reaches the flight time, laying its trail
// at the points it passed at each 0.025 s tick; the fire pillars stand in a line along world z through
// the landing point (one as the ball lands, pairs 7 and 14 units out 0.15 s and 0.3 s later, only the
// first throwing flames); the schemes' colours; the default size; and bad input.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "effect/catalogue/fireballs.h"
#include "effect/catalogue/molotov_fire_and_moving_fire.h"
#include "effect/catalogue/refused_input.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_dispatcher.h"
#include "effect/effect_sound.h"

namespace {

const D3DXVECTOR3 kThrower(0, 1, 0);
const D3DXVECTOR3 kLanding(10, 0, 4);

class Fireballs : public effect_fixture::CatalogueEnv {
 protected:
  void TearDown() override {
    ClearAllEffects();
    clear_sound_cue_map();
    sorvane::effect::catalogue::reset_kind_notices();
    CatalogueEnv::TearDown();
  }
  // Throws the id from the thrower to the landing point with the flight time and scheme.
  static void Throw(int id, float flight, float scale = 1.0f, int scheme = 1, const D3DXVECTOR3& to = kLanding) {
    EffectCommand c;
    c.id = id;
    c.position = kThrower;
    c.target = to;
    c.scale = scale;
    c.kind = scheme;
    c.number = std::bit_cast<std::uint32_t>(flight);
    CreateEffectFromCommand(c);
  }
};

TEST_F(Fireballs, AFlightOfNoTimeEndsOnTheFirstUpdateWithNoTrailAndThePillarsStartAtOnce) {
  Throw(654, 0.0f);
  efEffect::CFireball* ball = Only<efEffect::CFireball>();
  ASSERT_NE(ball, nullptr);
  const std::size_t before = HeldOfColour(0xC8C85032u);
  EXPECT_FALSE(ball->Update(0.0));
  EXPECT_EQ(HeldOfColour(0xC8C85032u), before);
  delete ball;
  const std::vector<efEffect::CFire*> fires = Registered<efEffect::CFire>();
  ASSERT_EQ(fires.size(), 5u);
  EXPECT_DOUBLE_EQ(fires[0]->time, 0.0);
}

TEST_F(Fireballs, ThePillarsStandAlongZThroughTheLandingPointOneThenTwoPairs) {
  Throw(654, 0.5f, 1.5f);
  const std::vector<efEffect::CFire*> fires = Registered<efEffect::CFire>();
  ASSERT_EQ(fires.size(), 5u);
  struct pillar_t {
    float dz;
    double time;
    int count;
    float size;
  };
  const pillar_t expected[5] = {{0.0f, -0.5, 18, 2.0f},
                                {7.0f, -0.65, 0, 1.5f},
                                {-7.0f, -0.65, 0, 1.5f},
                                {14.0f, -0.8, 0, 1.5f},
                                {-14.0f, -0.8, 0, 1.5f}};
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(fires[i]->position.x, kLanding.x);
    EXPECT_FLOAT_EQ(fires[i]->position.y, kLanding.y);
    EXPECT_FLOAT_EQ(fires[i]->position.z, kLanding.z + expected[i].dz);
    EXPECT_NEAR(fires[i]->time, expected[i].time, 1e-12);
    EXPECT_EQ(fires[i]->flame_count, expected[i].count);
    EXPECT_FLOAT_EQ(fires[i]->smoke_size, expected[i].size);
    EXPECT_FLOAT_EQ(fires[i]->ring_size, expected[i].size);
    EXPECT_FLOAT_EQ(fires[i]->flame_size, 0.5f);
    EXPECT_FLOAT_EQ(fires[i]->flame_spread, 12.0f);
    EXPECT_EQ(fires[i]->smoke_colour, 0xA0C85032u);
    EXPECT_EQ(fires[i]->flame_colour, 0xC8F0321Fu);
    EXPECT_FALSE(fires[i]->near_flag);
  }
}

TEST_F(Fireballs, TheTrailIsLaidWhereTheBallWasAtEachTick) {
  auto* ball = new efEffect::CFireball(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(10, 0, 0), 0x11223344u, 1.0, 2.0f);
  ASSERT_TRUE(Step(*ball, 0.0));
  const std::size_t ball_only = HeldOfColour(0x11223344u);
  // A frame from 0.4 s to 0.5 s crosses four ticks, laid at 0.4, 0.425, 0.45 and 0.475 of the way.
  ball->time = 0.4;
  ASSERT_TRUE(Step(*ball, 0.1));
  std::vector<float> xs;
  for (const CBillboard* b : Held(5))
    if (b->base.colour == 0x11223344u && b->life == 0.4) xs.push_back(b->base.position.x);
  ASSERT_EQ(HeldOfColour(0x11223344u), ball_only + 4);
  ASSERT_EQ(xs.size(), 4u);
  // Each puff starts where the ball was, scattered by the smoke trail's own offset of at most 5·size.
  for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(xs[k], 4.0f + 0.25f * static_cast<float>(k), 1e-4f) << k;
  EXPECT_FALSE(Step(*ball, 0.5));
  delete ball;
}

TEST_F(Fireballs, SchemesOutsideTheTableAreWhiteAndOnlyAnUnlistedOneLogs) {
  struct row_t {
    int scheme;
    std::uint32_t smoke;
    bool logs;
  };
  for (const row_t& r : {row_t{1, 0xC8C85032u, false},
                         {4, 0x96969632u, false},
                         {5, 0x96C86496u, false},
                         {7, 0x966464C8u, false},
                         {0, 0x96FFFFFFu, false},
                         {2, 0x96FFFFFFu, false},
                         {3, 0x96FFFFFFu, false},
                         {6, 0x96FFFFFFu, false},
                         {9, 0x96FFFFFFu, true}}) {
    texture_test::LogRecorder log;
    Throw(654, 0.5f, 1.0f, r.scheme);
    Throw(654, 0.5f, 1.0f, r.scheme);
    const std::vector<efEffect::CFireball*> balls = Registered<efEffect::CFireball>();
    ASSERT_EQ(balls.size(), 2u);
    EXPECT_EQ(balls[0]->colour, r.smoke) << r.scheme;
    const std::size_t at = log.text().find("effect 654:");
    EXPECT_EQ(at != std::string::npos, r.logs) << r.scheme << log.text();
    if (r.logs) {
      EXPECT_EQ(log.text().find("effect 654:", at + 1), std::string::npos) << log.text();
    }
    ClearAllEffects();
    sorvane::effect::catalogue::reset_kind_notices();
  }
}

TEST_F(Fireballs, ScaleZeroThrowsAtSizeThreeAndTheFixedIdsKeepTheirSchemeAndSize) {
  struct row_t {
    int id;
    float scale;
    float size;
    std::uint32_t smoke;
  };
  for (const row_t& r : {row_t{654, 0.0f, 3.0f, 0xC8C85032u},
                         {654, 2.0f, 2.0f, 0xC8C85032u},
                         {78, 2.0f, 3.0f, 0xC8C85032u},
                         {79, 0.5f, 3.0f, 0x966464C8u}}) {
    Throw(r.id, 0.5f, r.scale, 1);
    efEffect::CFireball* ball = Only<efEffect::CFireball>();
    ASSERT_NE(ball, nullptr) << r.id;
    EXPECT_FLOAT_EQ(ball->size, r.size) << r.id;
    EXPECT_EQ(ball->colour, r.smoke) << r.id;
    ClearAllEffects();
  }
}

TEST_F(Fireballs, BadFlightTimesCountZeroAndATargetOnTheThrowerAimsAlongZ) {
  for (const float flight : {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    texture_test::LogRecorder log;
    Throw(654, flight);
    efEffect::CFireball* ball = Only<efEffect::CFireball>();
    ASSERT_NE(ball, nullptr) << flight;
    EXPECT_DOUBLE_EQ(ball->flight, 0.0) << flight;
    for (const efEffect::CFire* fire : Registered<efEffect::CFire>()) EXPECT_GE(fire->time, -0.3 - 1e-12) << flight;
    EXPECT_EQ(log.text().find("effect 654:") != std::string::npos, !(flight < 0.0f)) << flight << log.text();
    ClearAllEffects();
  }
  // A ball that arrives at once ends on its first update and lays no trail, however long that frame.
  Throw(654, 0.0f);
  efEffect::CFireball* instant = Only<efEffect::CFireball>();
  ASSERT_NE(instant, nullptr);
  const std::size_t before = HeldEverywhere();
  instant->time = 0.2;
  EXPECT_FALSE(instant->Update(0.2));
  EXPECT_EQ(HeldEverywhere(), before);
  ClearAllEffects();
  // The throw's scattered direction (and so every puff) stays finite with the target on the thrower.
  Throw(654, 0.5f, 1.0f, 1, kThrower);
  for (const CBillboard* b : Held(5))
    for (const BillboardTrack& track : b->tracks)
      for (const float v : track.a) EXPECT_TRUE(std::isfinite(v));
}

TEST_F(Fireballs, APositionTargetOrScaleThatIsNotANumberMakesNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  texture_test::LogRecorder log;
  Throw(654, 0.5f, nan);
  Throw(78, 0.5f, 1.0f, 1, D3DXVECTOR3(nan, 0, 0));
  EXPECT_TRUE(Registered<efEffect::CFireball>().empty());
  EXPECT_TRUE(Registered<efEffect::CFire>().empty());
  EXPECT_EQ(HeldEverywhere(), 0u);
  EXPECT_NE(log.text().find("effect 654:"), std::string::npos);
  EXPECT_NE(log.text().find("effect 78:"), std::string::npos);
}

}  // namespace
