// Lightning: segment counts, the pinched ends, the run's window, the volt's fade, strips split behind
// the camera, the thunder ball's bolt count, bolts of no life or of one that is not a number, and the
// random points' ranges.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/random/xorshift.h"
#include "effect/draw_recorder.h"
#include "effect/lightning.h"
#include "effect/random_points.h"

namespace {

class LightningEnv : public effect_fixture::RecordingEffectEnv {
 protected:
  void SetUp() override {
    RecordingEffectEnv::SetUp();
    sorvane::Xorshift::shared_state() = sorvane::Xorshift::xorshift_t<128>(5, 6, 7, 8);
  }
  // One update by hand after dt seconds, as the registry runs it.
  static bool Step(CEffect& effect, double dt) {
    effect.time += dt;
    return effect.Update(dt);
  }
  // A straight bolt across the view at depth 0.5.
  static CEffectThunder* Bolt(int segments) {
    auto* b = new CEffectThunder({-0.8f, 0, 0.5f}, {0, 0, 0.5f}, {0.8f, 0, 0.5f}, 0.05f, 0.0f, 0.03f);
    b->segment_count = segments;
    b->last = 64;
    b->BuildBolt();
    return b;
  }
};

TEST_F(LightningEnv, SegmentCountsAreClampedToOneToThirtyTwo) {
  const struct { int asked, built; } cases[] = {{0, 1}, {-5, 1}, {1, 1}, {7, 7}, {32, 32}, {40, 32}};
  for (const auto& c : cases) {
    CEffectThunder* b = Bolt(c.asked);
    EXPECT_EQ(b->segment_count, c.built) << c.asked;
    EXPECT_EQ(b->built_count, c.built) << c.asked;
    // The ends are the control points; the middle of an even count lies on the middle point.
    EXPECT_EQ(b->bolt_points[0], b->start);
    EXPECT_EQ(b->bolt_points[c.built], b->end);
    delete b;
  }
}

TEST_F(LightningEnv, ACountFromAWidthOfZeroNaNOrTinyIsOneAndAShortBoltShowsNothing) {
  EXPECT_EQ(bolt_segments_for(4.0f, 1.0f), 0);
  EXPECT_EQ(bolt_segments_for(10.0f, -1.0f), -2);
  EXPECT_EQ(bolt_segments_for(10.0f, 0.0f), 1);
  EXPECT_EQ(bolt_segments_for(10.0f, std::numeric_limits<float>::quiet_NaN()), 1);
  EXPECT_EQ(bolt_segments_for(10.0f, 1e-30f), 1);
  EXPECT_EQ(bolt_segments_for(10.0f, 0.01f), 200);  // BuildBolt makes it 32
  EXPECT_EQ(bolt_segments_for(10.0f, 1.0f), 2);
  EXPECT_EQ(bolt_segments_for(0.0f, 0.0f), 1);
  CLightningVolt* v = SpawnLightningVolt(1.0, {0, 0, 0}, 10.0f, 0.0f);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->segment_count, 1);
  delete v;
  // Four units high and one wide: one segment is built but none is drawn.
  v = SpawnLightningVolt(1.0, {0, 0, 0}, 4.0f, 1.0f);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->segment_count, 1);
  EXPECT_EQ(v->last, 0);
  EXPECT_FALSE(v->Draw());
  delete v;
}

TEST_F(LightningEnv, TheCurvePassesTheMiddleAndInnerPointsStayWithinTheJitter) {
  auto* b = new CEffectThunder({0, 0, 0}, {1, 1, 0}, {2, 0, 0}, 0.1f, 0.25f, 0.03f);
  b->segment_count = 8;
  b->BuildBolt();
  EXPECT_NEAR(b->curve_points[4].x, 1.0f, 1e-6f);
  EXPECT_NEAR(b->curve_points[4].y, 1.0f, 1e-6f);
  for (int i = 1; i < 8; ++i) {
    const D3DXVECTOR3 d = b->bolt_points[i] - b->curve_points[i];
    EXPECT_LE(D3DXVec3Length(&d), 0.25f * 1.0001f);
  }
  // Each rebuild moves the texture to a new strip.
  const float v0 = b->rect.v0;
  b->BuildBolt();
  EXPECT_NE(b->rect.v0, v0);
  EXPECT_FLOAT_EQ(b->rect.v1 - b->rect.v0, 0.25f);
  delete b;
}

TEST_F(LightningEnv, PinchedEndsAreZeroWideInTheEndColour) {
  CEffectThunder* b = Bolt(4);
  b->pinched_ends = true;
  ASSERT_TRUE(b->Draw());
  ASSERT_EQ(draws.size(), 1u);
  const auto& d = draws[0];
  EXPECT_EQ(d.fvf, kScreenVertexFvf);
  EXPECT_EQ(d.type, D3DPT_TRIANGLESTRIP);
  ASSERT_EQ(d.vertex_count, 10u);
  for (std::size_t end : {0u, 8u}) {
    const auto a = d.vertex<ScreenVertex>(end), c = d.vertex<ScreenVertex>(end + 1);
    EXPECT_EQ(a.x, c.x);
    EXPECT_EQ(a.y, c.y);
    EXPECT_EQ(a.diffuse, 0xFF603EFAu);
    EXPECT_FLOAT_EQ(a.u, 0.125f);
  }
  // Inner points: side colour, width 0.05 world units = 1.6 pixels each side at depth 1.
  const auto a = d.vertex<ScreenVertex>(2), c = d.vertex<ScreenVertex>(3);
  EXPECT_EQ(a.diffuse, 0xFFFFA0FFu);
  EXPECT_NEAR(std::fabs(a.y - c.y), 3.2f, 1e-3f);
  delete b;
}

TEST_F(LightningEnv, APointBehindTheCameraSplitsTheStripAndOnePointStripsAreNotDrawn) {
  CEffectThunder* b = Bolt(6);
  b->bolt_points[2].z = -1.0f;
  ASSERT_TRUE(b->Draw());
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].vertex_count, 4u);  // points 0, 1
  EXPECT_EQ(draws[1].vertex_count, 8u);  // points 3..6
  draws.clear();
  b->bolt_points[2].z = 0.5f;
  b->bolt_points[1].z = -1.0f;
  ASSERT_TRUE(b->Draw());
  ASSERT_EQ(draws.size(), 1u);  // point 0 alone is not drawn
  EXPECT_EQ(draws[0].vertex_count, 10u);
  delete b;
}

TEST_F(LightningEnv, NothingIsDrawnBeforeTheBoltIsBuiltOrWithAnEmptyRange) {
  auto* b = new CEffectThunder({0, 0, 0.5f}, {0.1f, 0, 0.5f}, {0.2f, 0, 0.5f}, 0.05f, 0.0f, 0.03f);
  b->last = 4;
  EXPECT_FALSE(b->Draw());
  b->BuildBolt();
  b->first = b->last = 1;
  EXPECT_FALSE(b->Draw());
  EXPECT_TRUE(draws.empty());
  delete b;
}

TEST_F(LightningEnv, ARunShowsItsWindowRunningFromStartToEnd) {
  auto* run = new CLightningRun();
  run->Init("thunder_00", {-0.8f, 0, 0.5f}, {0, 0, 0.5f}, {0.8f, 0, 0.5f}, 0.05f, 0.01f, 10, 1.0, 0.3f);
  EXPECT_TRUE(run->pinched_ends);
  ASSERT_EQ(run->segment_count, 10);
  run->time = 0.0;
  ASSERT_TRUE(run->Update(0.0));
  EXPECT_EQ(run->first, 0);
  EXPECT_EQ(run->last, 0);
  EXPECT_FALSE(run->Draw());
  // f = 0.3: the first 30 %.
  run->time = 0.3 / 1.3 + 1e-6;
  ASSERT_TRUE(run->Update(0.01));
  EXPECT_EQ(run->first, 0);
  EXPECT_EQ(run->last, 3);
  // At the end of its life the window reaches the end.
  run->time = 1.0;
  ASSERT_TRUE(run->Update(0.01));
  EXPECT_GE(run->first, 9);
  EXPECT_EQ(run->last, 10);
  run->time = 1.01;
  EXPECT_FALSE(run->Update(0.01));
  delete run;
}

TEST_F(LightningEnv, AVoltFadesOverItsLifeAndHoldsStillForItsLastFifth) {
  CLightningVolt* v = SpawnLightningVolt(1.0, {0, 0, 0.5f}, 1.0f, 0.02f);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->segment_count, 10);  // length 1 / width 0.02 / 5
  v->time = 0.5;
  ASSERT_TRUE(v->Update(0.01));
  EXPECT_EQ(v->side_colour >> 24, 127u);
  EXPECT_EQ(v->end_colour >> 24, 127u);
  EXPECT_GT(v->interval, 0.0);
  v->time = 0.81;
  ASSERT_TRUE(v->Update(0.01));
  EXPECT_EQ(v->interval, 0.0);
  const auto held = v->bolt_points;
  v->time = 0.9;
  ASSERT_TRUE(v->Update(0.09));
  EXPECT_EQ(v->bolt_points, held);
  v->time = 1.01;
  EXPECT_FALSE(v->Update(0.11));
  delete v;
}

// A bolt of no length has a life of 0: a volt shows it fully faded and a run has gone through its whole
// window; a life that is not a number ends either at its next update, a ball after its first bolt.
TEST_F(LightningEnv, ABoltOfLifeZeroShowsItsLastFrameAndOneOfNoLifeEnds) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  CLightningVolt* still = SpawnLightningVolt(0.0, {0, 0, 0.5f}, 0.0f, 0.02f);
  ASSERT_NE(still, nullptr);
  ASSERT_TRUE(still->Update(0.0));
  EXPECT_EQ(still->side_colour >> 24, 0u);
  EXPECT_FALSE(Step(*still, 0.01));
  delete still;
  auto* run = new CLightningRun();
  run->Init("thunder_00", {0, 0, 0.5f}, {0, 0, 0.5f}, {0, 0, 0.5f}, 0.05f, 0.0f, 0, 0.0, 0.0f);
  ASSERT_TRUE(run->Update(0.0));
  EXPECT_EQ(run->first, run->segment_count);
  EXPECT_EQ(run->last, run->segment_count);
  EXPECT_FALSE(run->Draw());
  delete run;
  for (const double life : {kNaN, -1.0}) {
    CLightningVolt* v = SpawnLightningVolt(1.0, {0, 0, 0.5f}, 1.0f, 0.02f);
    ASSERT_NE(v, nullptr);
    v->life = life;
    EXPECT_FALSE(v->Update(0.0)) << life;
    delete v;
    auto* r = new CLightningRun();
    r->Init("thunder_00", {-0.8f, 0, 0.5f}, {0, 0, 0.5f}, {0.8f, 0, 0.5f}, 0.05f, 0.01f, 10, life, 0.3f);
    EXPECT_FALSE(r->Update(0.0)) << life;
    delete r;
  }
  auto* ball = new CThunderBall({0, 0, 0}, false, kNaN, 18.0f, 1.0f);
  EXPECT_FALSE(Step(*ball, 0.015));
  EXPECT_EQ(ball->bolts_fired, 1);
  delete ball;
}

TEST_F(LightningEnv, ABallOfLifeOneFiresThirtyFiveBoltsThenEnds) {
  auto* ball = new CThunderBall({0, 0, 0}, false, 1.0, 18.0f, 1.0f);
  const int before = sorvane::effect::live_count(5);
  int updates = 0;
  bool running = true;
  while (running && updates < 100) {
    ball->time += 0.015;
    running = ball->Update(0.015);
    ++updates;
  }
  EXPECT_FALSE(running);
  EXPECT_EQ(ball->bolts_fired, 35);
  EXPECT_EQ(updates, 35);                                      // 0.525 s of ticks
  EXPECT_EQ(sorvane::effect::live_count(5) - before, 35 + 1);  // and the sparks' batcher
  delete ball;
}

TEST_F(LightningEnv, RandomPointsLieWithinTheirRadii) {
  for (int i = 0; i < 200; ++i) {
    D3DXVECTOR3 p;
    RandomUnitVector(&p);
    EXPECT_NEAR(D3DXVec3Length(&p), 1.0f, 1e-5f);
    RandomPointInSphere(&p, 2.0f);
    EXPECT_LE(D3DXVec3Length(&p), 2.0f * 1.00001f);
    RandomPointInShell(&p, 3.0f, 2.0f);
    EXPECT_GE(D3DXVec3Length(&p), 2.0f * 0.99999f);
    EXPECT_LE(D3DXVec3Length(&p), 3.0f * 1.00001f);
  }
}

}  // namespace
