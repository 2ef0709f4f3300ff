// The galaxy ball and the galaxy thunder: the tracks that complete at a fraction of the life and hold,
// the ball's four layers made in the update that reaches 0.01 s (so 0.01 s after the gathering when
// delayed by it), its bolts stopping 0.2 s before it fades, and the blue 424 against the green 647:
// the same counts, sizes and strike points, other colours, duration and bolt picture.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "effect/catalogue/galaxy_ball_and_galaxy_thunder.h"
#include "effect/catalogue/smoke_and_explosions.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_dispatcher.h"
#include "effect/effect_model.h"
#include "effect/lightning.h"

namespace {

const D3DXVECTOR3 kGalaxyPoint(2, 1, 5);

using GalaxyBallAndThunder = effect_fixture::CatalogueEnv;

TEST(GalaxyTracks, TheFractionTracksCompleteAtTheirFractionAndHold) {
  struct row_t {
    double t;
    ease_curve_t curve;
    float expected;
  };
  const float base[2] = {1.0f, 2.0f}, to[2] = {3.0f, 6.0f}, fraction = 0.6f;
  for (const row_t& r : {row_t{0.0, ease_linear, 0.0f},
                         {0.3, ease_linear, 0.5f},
                         {0.6, ease_linear, 1.0f},
                         {1.5, ease_linear, 1.0f},
                         {0.15, ease_sqrt, 0.5f},
                         {1.8, ease_sqrt, 1.0f}}) {
    float out[2];
    // A life of 2 s: the track is complete at 1.2 s.
    EXPECT_TRUE(tween_vec2_fraction(out, base, r.t * 2.0, 2.0, r.curve, to, &fraction));
    EXPECT_NEAR(out[0], 1.0f + 2.0f * r.expected, 1e-5f) << r.t;
    EXPECT_NEAR(out[1], 2.0f + 4.0f * r.expected, 1e-5f) << r.t;
    float angle = 0.0f;
    const float turn = 4.0f;
    EXPECT_TRUE(tween_float_fraction(&angle, &base[0], r.t * 2.0, 2.0, r.curve, &turn, &fraction));
    EXPECT_NEAR(angle, 1.0f + 3.0f * r.expected, 1e-5f) << r.t;
  }
}

TEST_F(GalaxyBallAndThunder, TheLayersComeInTheUpdateThatReachesAHundredth) {
  Play(424, kGalaxyPoint, 1.0f);
  efEffect::CGalaxyBall* ball = Only<efEffect::CGalaxyBall>();
  ASSERT_NE(ball, nullptr);
  EXPECT_DOUBLE_EQ(ball->time, -0.7);  // the gathering time 0.7·3/3
  EXPECT_FLOAT_EQ(ball->size, 5.0f);
  EXPECT_FLOAT_EQ(ball->grow, 0.6f);
  EXPECT_FLOAT_EQ(ball->release, 0.98f);
  EXPECT_FALSE(ball->green);
  EXPECT_NEAR(ball->position.y, kGalaxyPoint.y + 12.0f, 1e-5f);
  const double step = 0.004;
  UpdateAllEffects(0.0);
  double t = 0.0;
  while (Held(2).empty() && t < 2.0) {
    UpdateAllEffects(step);
    t += step;
  }
  EXPECT_NEAR(t, 0.71, 2.0 * step + 1e-9);
  const auto core = Held(2);
  ASSERT_EQ(core.size(), 1u);
  EXPECT_EQ(core[0]->base.colour, 0xC8000000u);
  EXPECT_DOUBLE_EQ(core[0]->life, 3.0);
  EXPECT_FALSE(core[0]->depth_test);
  for (const D3DCOLOR colour : {0xB46464C8u, 0xB4643296u, 0xB43232C8u}) EXPECT_EQ(HeldOfColour(colour), 1u) << colour;
}

TEST_F(GalaxyBallAndThunder, TheBallsBoltsStopTwoTenthsBeforeItFades) {
  auto* ball = new efEffect::CGalaxyBall(kGalaxyPoint, 0.5f, false, 2.0, 3.0f, 0.6f);
  ball->Update(0.0);
  const double step = 0.02;
  std::size_t made = 0;
  while (ball->time < 0.79) {
    EXPECT_TRUE(Step(*ball, step));
    made += Registered<CLightningVolt>().size();
    for (CLightningVolt* v : Registered<CLightningVolt>()) {
      // Thrown out of the ball: from half to 2.2 times the spread along one direction.
      const D3DXVECTOR3 from = v->start - kGalaxyPoint, to = v->end - kGalaxyPoint;
      EXPECT_NEAR(D3DXVec3Length(&to) / D3DXVec3Length(&from), 4.4f, 1e-3f);
      EXPECT_GE(v->segment_count, 4);
      EXPECT_LE(v->segment_count, 7);
      EXPECT_DOUBLE_EQ(v->life, 0.4);
      delete v;
    }
  }
  EXPECT_GT(made, 0u);
  EXPECT_EQ(made % 3, 0u);
  while (ball->time < 1.9) EXPECT_TRUE(Step(*ball, step));
  EXPECT_TRUE(Registered<CLightningVolt>().empty());
  ball->time = 2.0;
  EXPECT_FALSE(Step(*ball, step));
  delete ball;
}

TEST_F(GalaxyBallAndThunder, BlueAndGreenDifferInColoursDurationAndBoltPictureOnly) {
  WritePicture("bmp/effect/thunder_04.png", 8, 8);
  struct seen_t {
    std::map<int, std::size_t> held;
    std::size_t volts = 0, textured = 0, balls = 0, rings = 0, gathers = 0;
    std::map<long, int> strikes;  // by angle in hundredths of a degree and radius
    double particle_life = 0.0;
  };
  auto look = [](int id) {
    Play(id, kGalaxyPoint, 1.0f);
    seen_t s;
    for (int layer : {2, 5, 6}) s.held[layer] = Held(layer).size();
    for (CLightningVolt* v : Registered<CLightningVolt>()) {
      ++s.volts;
      if (v->texture) ++s.textured;
      EXPECT_NEAR(v->start.y, kGalaxyPoint.y + 12.0f, 1e-5f);
      EXPECT_NEAR(v->middle.y - v->end.y, 8.4f, 1e-4f);
      EXPECT_NEAR(v->end.y, kGalaxyPoint.y, 1e-5f);
      const float dx = v->end.x - kGalaxyPoint.x, dz = v->end.z - kGalaxyPoint.z;
      long degrees = std::lround(std::atan2(dz, dx) * 18000.0 / 3.14159265358979);
      if (degrees < 0) degrees += 36000;
      ++s.strikes[degrees * 100 + std::lround(std::hypot(dx, dz))];
    }
    s.balls = Registered<CThunderBall>().size();
    s.rings = Registered<CEffectModel>().size();
    s.gathers = Registered<efEffect::CConcentrate>().size();
    s.particle_life = Held(5).front()->life;
    return s;
  };
  const seen_t blue = look(424);
  const efEffect::CGalaxyBall* blue_ball = Only<efEffect::CGalaxyBall>();
  ASSERT_NE(blue_ball, nullptr);
  EXPECT_DOUBLE_EQ(blue_ball->duration, 3.0);
  EXPECT_EQ(HeldOfColour(0xB46450DCu), 100u);
  ClearAllEffects();
  const seen_t green = look(647);
  const efEffect::CGalaxyBall* green_ball = Only<efEffect::CGalaxyBall>();
  ASSERT_NE(green_ball, nullptr);
  EXPECT_DOUBLE_EQ(green_ball->duration, 2.0);
  EXPECT_TRUE(green_ball->green);
  EXPECT_EQ(HeldOfColour(0xB4C8B450u), 100u);
  EXPECT_EQ(blue.held, green.held);
  EXPECT_EQ(blue.volts, 48u);
  EXPECT_EQ(green.volts, 48u);
  EXPECT_EQ(blue.textured, 0u);
  EXPECT_EQ(green.textured, 48u);
  EXPECT_EQ(blue.balls, 16u);
  EXPECT_EQ(green.balls, 16u);
  EXPECT_EQ(blue.rings, 3u);
  EXPECT_EQ(green.rings, 3u);
  EXPECT_EQ(blue.gathers, 2u);
  EXPECT_EQ(green.gathers, 2u);
  // Eight strikes of three bolts at radius 10 and eight at 20, the outer ring half a step round.
  EXPECT_EQ(blue.strikes, green.strikes);
  ASSERT_EQ(blue.strikes.size(), 16u);
  for (const auto& [key, count] : blue.strikes) {
    EXPECT_EQ(count, 3);
    const long radius = key % 100;
    EXPECT_EQ((key / 100) % 4500, radius == 10 ? 0 : 2250) << key;
  }
  EXPECT_DOUBLE_EQ(blue.particle_life, 0.7);
  EXPECT_NEAR(green.particle_life, 0.7 * 2.0 / 3.0, 1e-12);
}

}  // namespace
