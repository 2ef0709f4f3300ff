// Fire projectiles: the flight of each kind (its time, where it lands, its path), the defaults of the
// fire shot, its ground flames, its trail drawn with depth test where the fireballs' is not, the
// fireballs that never reach the ground, and that every factory hands its effect back unregistered.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "effect/catalogue/effect_catalogue_17.h"
#include "effect/catalogue/fire_projectiles.h"
#include "effect/catalogue_fixture.h"

namespace {

const D3DXVECTOR3 kHigh(0, 5, 0);

class FireProjectiles : public effect_fixture::CatalogueEnv {
 protected:
  static std::unique_ptr<CEffect> Shot(int id, float value, float flag, float side = 1.0f) {
    EffectCommand c;
    c.id = id;
    c.position = kHigh;
    c.scale = 1.0f;
    c.number = std::bit_cast<std::uint32_t>(value);
    c.flag = std::bit_cast<std::uint32_t>(flag);
    c.direction.x = side;
    return std::unique_ptr<CEffect>(CreateEffectFromCommand(c));
  }
  // The anchor's position at an age of its flight.
  static D3DXVECTOR3 At(CBillboard& anchor, double age) {
    anchor.age = age;
    anchor.Update(0.0);
    return anchor.current.position;
  }
};

TEST_F(FireProjectiles, EveryFactoryHandsItsEffectBackUnregistered) {
  for (int id : {96, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 142, 158}) {
    std::unique_ptr<CEffect> made = Shot(id, -0.25f, 10.0f);
    ASSERT_NE(made, nullptr) << id;
    EXPECT_FALSE(made->flags & CEffect::kRegistered) << id;
    EXPECT_EQ(made->layer, 5) << id;
    ClearAllEffects();
  }
}

TEST_F(FireProjectiles, AShotWithoutSpeedOrTimeFliesTwentyUnitsInASecond) {
  std::unique_ptr<CEffect> made = Shot(96, 0.0f, 0.0f);
  auto* shot = dynamic_cast<efEffect::CFireShoot*>(made.get());
  ASSERT_NE(shot, nullptr);
  EXPECT_DOUBLE_EQ(shot->duration, 1.0);
  EXPECT_EQ(shot->start, kHigh - D3DXVECTOR3(0, 0, 1));
  EXPECT_EQ(shot->target, shot->start + D3DXVECTOR3(20, 0, 0));
  // Eight puffs of muzzle smoke, drawn over everything.
  int muzzle = 0;
  for (const CBillboard* p : Held(5))
    if (p->life == 0.4) {
      ++muzzle;
      EXPECT_FALSE(p->depth_test);
    }
  EXPECT_EQ(muzzle, 8);
  // The other side flies the other way.
  std::unique_ptr<CEffect> back = Shot(96, 0.0f, 0.0f, -1.0f);
  auto* left = dynamic_cast<efEffect::CFireShoot*>(back.get());
  ASSERT_NE(left, nullptr);
  EXPECT_NEAR(left->target.x, -20.0f, 1e-4f);
  EXPECT_NEAR(left->target.y, kHigh.y, 1e-4f);
  made.release();
  EXPECT_NEAR(Drive(shot, 0.01, 5.0), 1.0, 0.011);
}

// The shot's trailing puffs are hidden behind what stands before them; a fireball's are drawn over
// everything.
TEST_F(FireProjectiles, AShotsTrailKeepsItsDepthTestAFireballsDoesNot) {
  std::unique_ptr<CEffect> shot = Shot(96, 0.0f, 0.0f);
  auto ball = std::make_unique<efEffect::CFireBall>(kHigh, 0xC8C85032u, -1.0f, 0.0, 1.0f, 1.0f);
  for (CEffect* e : {shot.get(), static_cast<CEffect*>(ball.get())}) {
    const std::vector<CBillboard*> before = Held(5);
    ASSERT_TRUE(e->Update(0.0));
    for (int f = 0; f < 4; ++f) ASSERT_TRUE(Step(*e, 0.05));
    std::size_t trail = 0;
    for (const CBillboard* p : Held(5))
      if (p->life == 0.4 && std::find(before.begin(), before.end(), p) == before.end()) {
        ++trail;
        EXPECT_EQ(p->depth_test, e == shot.get());
      }
    EXPECT_EQ(trail, 8u);
  }
}

TEST_F(FireProjectiles, ALobbedShotFliesOverAMidpointRaisedByItsArcAndLandsOnTheGround) {
  std::unique_ptr<CEffect> made = Shot(114, 0.0f, 10.0f);
  auto* shot = dynamic_cast<efEffect::CFireShoot*>(made.get());
  ASSERT_NE(shot, nullptr);
  EXPECT_DOUBLE_EQ(shot->duration, 1.0);
  EXPECT_FLOAT_EQ(shot->target.x, 20.0f);
  EXPECT_FLOAT_EQ(shot->target.y, 0.0f);
  ASSERT_TRUE(shot->anchor);
  EXPECT_NEAR(At(*shot->anchor, 0.5).y, 2.5f + 10.0f, 1e-3f);
  EXPECT_NEAR(At(*shot->anchor, 0.9999).y, 0.0f, 1e-2f);
  EXPECT_TRUE(shot->ground_flames.empty());
}

TEST_F(FireProjectiles, ShotOneHundredSeventeenLightsTwoRowsOfThreeFlamesATenthBeforeItLands) {
  std::unique_ptr<CEffect> made = Shot(117, 0.0f, 10.0f);
  auto* shot = dynamic_cast<efEffect::CFireShoot*>(made.get());
  ASSERT_NE(shot, nullptr);
  ASSERT_EQ(shot->ground_flames.size(), 2u);
  float steps[2];
  for (std::size_t i = 0; i < 2; ++i) {
    const efEffect::CGroundFlame& row = *shot->ground_flames[i];
    EXPECT_EQ(row.count, 3);
    EXPECT_FALSE(row.big);
    EXPECT_EQ(row.colour, 0xC8643296u);
    EXPECT_EQ(row.origin, shot->target);
    EXPECT_FLOAT_EQ(row.scale, 0.5f);
    EXPECT_NEAR(row.time, -0.9, 1e-6);
    steps[i] = row.step;
  }
  EXPECT_FLOAT_EQ(steps[0], 1.0f);
  EXPECT_FLOAT_EQ(steps[1], -1.0f);
  // It lives on past its landing while its flames burn.
  made.release();
  const double ended = Drive(shot, 0.05, 5.0);
  EXPECT_GT(ended, 1.5);
  EXPECT_EQ(Registered<efEffect::CFlame>().size(), 6u);
}

TEST_F(FireProjectiles, AFireBallDownAtFortyFiveDegreesFromFiveLandsFiveOnAlongX) {
  auto ball = std::make_unique<efEffect::CFireBall>(kHigh, 0xC8C85032u, -1.0f, 0.0, 1.0f, 1.0f);
  EXPECT_NEAR(ball->duration, 5.0 / (20.0 * 0.70710678), 1e-5);
  EXPECT_NEAR(ball->target.x, 5.0f, 1e-4f);
  EXPECT_FLOAT_EQ(ball->target.y, 0.0f);
  EXPECT_FLOAT_EQ(ball->target.z, -1.0f);
}

TEST_F(FireProjectiles, AFireBallThatNeverReachesTheGroundLandsAtOnce) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct row_t {
    float x, y, height;
  };
  for (const row_t& r : {row_t{1, 1, 5}, {1, 0, 5}, {0, 0, 5}, {nan, -1, 5}, {1, -1, -5}}) {
    auto* ball = new efEffect::CFireBall(D3DXVECTOR3(0, r.height, 0), 0xC8C85032u, r.y, 0.0, r.x, 1.0f);
    EXPECT_EQ(ball->duration, 0.0) << r.x << " " << r.y;
    EXPECT_EQ(ball->target, ball->start);
    EXPECT_EQ(Drive(ball, 0.01, 1.0), 0.0) << r.x << " " << r.y;
  }
  // Straight down from five: a quarter second.
  efEffect::CFireBall down(kHigh, 0xC8C85032u, -1.0f, 0.0, 0.0f, 1.0f);
  EXPECT_NEAR(down.duration, 0.25, 1e-6);
  // A throw by angle takes the same way down.
  efEffect::CFireBreath2 thrown(kHigh, 0xC8969632u, 0.25f, 0.0, 1.0f, 1.0f);
  EXPECT_NEAR(thrown.duration, 5.0 / (20.0 * 0.70710678), 1e-5);
  EXPECT_NEAR(thrown.target.x, 5.0f, 1e-4f);
  efEffect::CFireBreath2 mirrored(kHigh, 0xC8969632u, 0.25f, 0.0, -1.0f, 1.0f);
  EXPECT_NEAR(mirrored.target.x, -5.0f, 1e-4f);
}

TEST_F(FireProjectiles, ARotatingFireBallSetsOffUpAndCirclesBySignOfItsTurn) {
  efEffect::CRotateFireBall up(kHigh, 0.25f, 0.0, 1.0f);
  efEffect::CRotateFireBall down(kHigh, -0.25f, 0.0, 1.0f);
  ASSERT_TRUE(up.anchor);
  ASSERT_TRUE(down.anchor);
  EXPECT_DOUBLE_EQ(up.duration, 3.0);
  const D3DXVECTOR3 first = At(*up.anchor, 0.01) - kHigh;
  EXPECT_GT(first.y, 0.0f);
  EXPECT_NEAR(first.x, 0.0f, 0.05f * first.y);
  // The angle about the centre grows for one and shrinks for the other.
  auto angle = [](const D3DXVECTOR3& p) { return std::atan2(p.y - kHigh.y, p.x - kHigh.x); };
  const float up_turn = angle(At(*up.anchor, 0.2)) - angle(At(*up.anchor, 0.1));
  const float down_turn = angle(At(*down.anchor, 0.2)) - angle(At(*down.anchor, 0.1));
  EXPECT_GT(up_turn, 0.0f);
  EXPECT_LT(down_turn, 0.0f);
  // A full circle out to five times its size.
  const D3DXVECTOR3 last = At(*up.anchor, 2.9999) - kHigh;
  EXPECT_NEAR(D3DXVec3Length(&last), 5.0f, 1e-2f);
}

}  // namespace
