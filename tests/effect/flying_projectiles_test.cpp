// The flying projectiles: flights of no time or of a time that is not usable, the path through its
// three points, the spin by the flight time, the glowing arrow's one trail batch a frame, a flight that
// stands still and a kind outside the table, a missing model, requests that are not finite, and every
// id run to its end leaving nothing behind.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/flying_projectiles.h"
#include "effect/catalogue/smoke_and_explosions.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_registry.h"
#include "effect/effect_sound.h"

namespace {

const D3DXVECTOR3 kShooter(0, 2, 0);
const D3DXVECTOR3 kShotTarget(0, 2, 20);

class FlyingProjectiles : public effect_fixture::CatalogueEnv {
 protected:
  static efEffect::CProjectile* Shot(int id, float flight, float arc = 0.0f) {
    EffectCommand c;
    c.id = id;
    c.position = kShooter;
    c.target = kShotTarget;
    c.scale = 1.0f;
    c.number = std::bit_cast<std::uint32_t>(flight);
    c.flag = std::bit_cast<std::uint32_t>(arc);
    EXPECT_EQ(CreateEffectFromCommand(c), nullptr);
    return Only<efEffect::CProjectile>();
  }
  static D3DXVECTOR3 Origin(const efEffect::CProjectile& p) {
    return D3DXVECTOR3(p.world._41, p.world._42, p.world._43);
  }
};

TEST_F(FlyingProjectiles, AFlightOfNoTimeOrOfATimeThatIsNotUsableArrivesAtOnce) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const float flight : {0.0f, nan, -1.0f}) {
    texture_test::LogRecorder log;
    // 73 bursts in its first update.
    efEffect::CProjectile* burst = Shot(73, flight);
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->flight_time, 0.0);
    EXPECT_FALSE(burst->Update(0.0));
    EXPECT_EQ(Registered<efEffect::CExplode>().size(), 1u);
    delete burst;
    // 19 and 68 sit at the end and end after 0.2 s.
    for (int id : {19, 68}) {
      efEffect::CProjectile* arrow = Shot(id, flight);
      ASSERT_NE(arrow, nullptr);
      EXPECT_TRUE(arrow->Update(0.0));
      // The model's origin stands a fifth of its lift along the heading (+z) from the end.
      const D3DXVECTOR3 tip = Origin(*arrow) - kShotTarget;
      EXPECT_NEAR(tip.x, 0.0f, 1e-4f) << id;
      EXPECT_NEAR(tip.y, 0.0f, 1e-4f) << id;
      EXPECT_NEAR(tip.z, 0.2f * 3.0f * 1.5f, 1e-4f) << id;
      EXPECT_TRUE(Step(*arrow, 0.19));
      EXPECT_FALSE(Step(*arrow, 0.02));
      delete arrow;
    }
    const bool logs = !(flight == 0.0f);
    EXPECT_EQ(log.text().find("flight time") != std::string::npos, logs) << flight;
    ClearAllEffects();
  }
}

TEST_F(FlyingProjectiles, TheFlightPassesTheStartTheMiddleAndTheEnd) {
  const D3DXVECTOR3 middle(3, 9, 10);
  // The throwing star has no lift: its origin is the point of the path.
  auto* star = new efEffect::CProjectile(4, kShooter, middle, kShotTarget, 1.0f, 1.0);
  for (const double t : {0.0, 0.5, 1.0}) {
    star->time = t;
    ASSERT_TRUE(star->Update(0.0));
    const D3DXVECTOR3 expected = t == 0.0 ? kShooter : t == 0.5 ? middle : kShotTarget;
    const D3DXVECTOR3 at = Origin(*star) - expected;
    EXPECT_LT(D3DXVec3Length(&at), 1e-4f) << t;
  }
  delete star;
}

TEST_F(FlyingProjectiles, TheSpinIsTheTruncatedFlightTimeTimes64HalfTurns) {
  struct row_t {
    double flight;
    double half_turns;
  };
  for (const row_t& r : {row_t{1.0 / 128.0, 0.0}, {0.51, 32.0}}) {
    auto* arrow = new efEffect::CProjectile(0, kShooter, 0.5f * (kShooter + kShotTarget), kShotTarget, 2.0f, r.flight);
    // A sixty-fourth of the flight: a quarter turn for 32 half turns.
    arrow->time = r.flight / 64.0;
    ASSERT_TRUE(arrow->Update(0.0));
    // Flying along +z the heading's turn leaves the model's x axis alone; the spin turns it.
    const double spin = r.half_turns * 3.14159265 / 64.0;
    EXPECT_NEAR(arrow->world._11 / 2.0, std::cos(spin), 1e-4) << r.flight;
    delete arrow;
  }
}

TEST_F(FlyingProjectiles, TheGlowingArrowLeavesOneTrailBatchAFrameHoweverLong) {
  efEffect::CProjectile* arrow = Shot(68, 1.0f);
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(arrow->layer, 5);
  ASSERT_NE(arrow->glow, nullptr);
  EXPECT_EQ(arrow->glow->base.colour, 0xFF6464C8u);
  arrow->Update(0.0);
  const std::size_t before = Held(5).size();
  // Three 0.02 s boundaries in one frame.
  arrow->time = 0.065;
  ASSERT_TRUE(arrow->Update(0.06));
  EXPECT_EQ(Held(5).size(), before + 3);  // a glow and two crosses
  // The plain arrow leaves none, and sits on layer 0.
  delete arrow;
  ClearAllEffects();
  efEffect::CProjectile* plain = Shot(19, 1.0f, 4.0f);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->layer, 0);
  EXPECT_FLOAT_EQ(plain->middle_point.y, 6.0f);  // the arc raises the middle
  plain->Update(0.0);
  plain->time = 0.065;
  plain->Update(0.06);
  EXPECT_EQ(HeldEverywhere(), 0u);
  delete plain;
}

TEST_F(FlyingProjectiles, AFlightThatStandsStillKeepsAFiniteMatrixAndAKindOutsideTheTableMakesNothing) {
  auto* still = new efEffect::CProjectile(0, kShooter, kShooter, kShooter, 1.0f, 1.0);
  for (const double t : {0.0, 0.5, 1.0}) {
    still->time = t;
    still->Update(0.0);
    for (int i = 0; i < 16; ++i) EXPECT_TRUE(std::isfinite((&still->world._11)[i])) << t;
  }
  EXPECT_EQ(still->heading, D3DXVECTOR3(0, 1, 0));
  delete still;

  texture_test::LogRecorder log;
  auto* odd = new efEffect::CProjectile(12, kShooter, kShooter, kShotTarget, 1.0f, 1.0);
  EXPECT_EQ(odd->mesh.get(), nullptr);
  EXPECT_EQ(odd->glow, nullptr);
  EXPECT_FALSE(odd->Update(0.0));
  EXPECT_NE(log.text().find("kind 12 is outside 0 to 9"), std::string::npos);
  delete odd;
  EXPECT_EQ(HeldEverywhere(), 0u);
}

TEST_F(FlyingProjectiles, WithoutItsModelTheArrowLogsAndFliesBare) {
  texture_test::LogRecorder log;
  efEffect::CProjectile* arrow = Shot(19, 1.0f);
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(arrow->mesh.get(), nullptr);
  const std::string& text = log.text();
  EXPECT_NE(text.find("D3DObject::Load"), std::string::npos);
  EXPECT_NE(text.find("arrow01"), std::string::npos);
  arrow->Update(0.0);
  EXPECT_TRUE(arrow->Draw());
  delete arrow;
}

TEST_F(FlyingProjectiles, ARequestThatIsNotFiniteLogsItsIdAndMakesNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (int id : {19, 68, 73}) {
    texture_test::LogRecorder log;
    Play(id, D3DXVECTOR3(nan, 0, 0));
    Play(id, kShooter, std::numeric_limits<float>::infinity());
    EXPECT_NE(log.text().find("effect " + std::to_string(id) + ":"), std::string::npos) << id;
    EXPECT_TRUE(Registered<efEffect::CProjectile>().empty()) << id;
    ClearAllEffects();
  }
  // An arc that is not a number counts 0.
  texture_test::LogRecorder log;
  efEffect::CProjectile* arrow = Shot(19, 1.0f, nan);
  ASSERT_NE(arrow, nullptr);
  EXPECT_FLOAT_EQ(arrow->middle_point.y, 2.0f);
  EXPECT_NE(log.text().find("arc height"), std::string::npos);
}

TEST_F(FlyingProjectiles, EveryIdRunsToItsEndAndLeavesNothingBehind) {
  const double step = 1.0 / 30.0;
  for (int id : {19, 68, 73}) {
    EffectCommand c;
    c.id = id;
    c.position = kShooter;
    c.target = kShotTarget;
    c.scale = 1.0f;
    c.number = std::bit_cast<std::uint32_t>(0.8f);
    c.flag = std::bit_cast<std::uint32_t>(3.0f);
    EXPECT_EQ(CreateEffectFromCommand(c), nullptr) << id;
    UpdateAllEffects(0.0);
    for (int frame = 0; frame < 30 * 3; ++frame) UpdateAllEffects(step);
    ExpectNothingLeft(id);
    ClearAllEffects();
  }
}

}  // namespace
