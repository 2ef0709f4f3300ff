// The particle toolkit: what each maker and spawner puts into the batchers (counts, sizes, tracks,
// delays, textures' layers) and the values its random draws may take.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "core/random/xorshift.h"
#include "effect/billboard_kinds.h"
#include "effect/draw_recorder.h"
#include "effect/effect_model.h"
#include "effect/effect_runtime.h"
#include "effect/effect_sound.h"
#include "effect/particle_toolkit.h"
#include "effect/vertex_mgr.h"

namespace {

// Calls the makers and spawners one by one and inspects what they put into the layers' vertex
// managers. Most checks read the base values and tracks right after the spawn. Where motion
// matters, a test sets age by hand and calls Update(0), which recomputes the current values at
// that age without moving time on. Held returns slot order, and many tests rely on it to know
// which part of an effect an index means.
const D3DXVECTOR3 kAt(1, 2, 3);

class ToolkitEnv : public effect_fixture::RecordingEffectEnv {
 protected:
  // The seed makes the random draws repeat from run to run. It is set after the base set-up, so
  // nothing drawn there can shift the sequence.
  void SetUp() override {
    RecordingEffectEnv::SetUp();
    sorvane::Xorshift::shared_state() = sorvane::Xorshift::xorshift_t<128>(11, 22, 33, 44);
  }
  // The billboards held on a layer, in slot order.
  static std::vector<CBillboard*> Held(int layer) {
    std::vector<CBillboard*> out;
    if (CVertexMgr* m = vertex_managers()[static_cast<std::size_t>(layer)])
      for (CBillboard* b : m->slots())
        if (b) out.push_back(b);
    return out;
  }
  // The track's A value i.
  static float A(const CBillboard* b, BillboardTrackId track, int i) { return b->tracks[track].a[i]; }
};

TEST_F(ToolkitEnv, AShineBurstIsSixteenSparksOfTheSameSizesAtAnySizeAndThreeFlashes) {
  for (float size : {0.1f, 1.0f, 30.0f}) {
    SpawnShineBurst(kAt, 0xC8C86432u, size, 0.25);
    const auto held = Held(5);
    ASSERT_EQ(held.size(), 19u) << size;
    // Slots 0 to 15 are the sparks and 16 to 18 the flash. At size 30 a spark is still 0.2 to 0.5
    // wide and gravity stays -20, but its sideways speed may reach 90 and its upward speed lies
    // between -36 and 144.
    for (int i = 0; i < 16; ++i) {
      EXPECT_GE(held[i]->base.size.x, 0.2f);
      EXPECT_LT(held[i]->base.size.x, 0.5f);
      EXPECT_GE(held[i]->life, 0.35);
      EXPECT_LT(held[i]->life, 0.5);
      EXPECT_DOUBLE_EQ(held[i]->age, -0.25);
      EXPECT_FALSE(held[i]->depth_test);
      // The speed follows the size: at most 3·size out of a lift of 1.8·size.
      EXPECT_EQ(held[i]->tracks[kTrackPosition].callback, tween_vec3_ballistic);
      EXPECT_LE(std::fabs(A(held[i], kTrackPosition, 0)), 3.0f * size * 1.0001f);
      EXPECT_GE(A(held[i], kTrackPosition, 1), -1.2f * size * 1.0001f);
      EXPECT_LE(A(held[i], kTrackPosition, 1), 4.8f * size * 1.0001f);
      EXPECT_FLOAT_EQ(held[i]->tracks[kTrackPosition].b[1], -20.0f);
    }
    // The flash: shine 0.6, shine 1.4 (turned 0.1), ball 0.4 of the size, alpha 200, 100, 240.
    EXPECT_FLOAT_EQ(held[16]->base.size.x, 0.6f * size);
    EXPECT_EQ(held[16]->base.colour, 0xC8C86432u);
    EXPECT_FLOAT_EQ(held[17]->base.angle, 0.1f);
    EXPECT_EQ(held[17]->base.colour >> 24, 100u);
    EXPECT_EQ(held[18]->base.colour >> 24, 240u);
    EXPECT_EQ(held[18]->tracks[kTrackColour].callback, tween_vec4);
    ClearAllEffects();
  }
}

TEST_F(ToolkitEnv, ImpactRingsWithoutRingsStillMakeBothFlashes) {
  SpawnImpactRings(kAt, 0xF0C85032u, 2.0f, 0, 1.0f, 0.0);
  // Two flashes of three billboards each, which come before any ring. With three rings, two sets
  // follow: slots 6 to 8, then 9 to 11.
  EXPECT_EQ(Held(5).size(), 6u);
  ClearAllEffects();
  SpawnImpactRings(kAt, 0xF0C85032u, 2.0f, 3, 1.0f, 0.1);
  const auto held = Held(5);
  ASSERT_EQ(held.size(), 12u);
  // The rings: alpha halved, delays 0.05·i on top of the start delay, 1.5 then 2.8 of the size.
  EXPECT_EQ(held[6]->base.colour, 0x78C85032u);
  // Slot 8 is the third ring of the first set: 0.1 + 2 · 0.05 = 0.2 s of waiting.
  EXPECT_NEAR(held[8]->age, -0.2, 1e-12);
  EXPECT_FLOAT_EQ(A(held[6], kTrackSize, 0), 3.0f);
  EXPECT_FLOAT_EQ(A(held[9], kTrackSize, 0), 5.6f);
}

TEST_F(ToolkitEnv, HitFlashGlowsStretchWithTheStretch) {
  struct row_t {
    float stretch;
    float k;
  };
  // k is the widening across the stretch. At a stretch of 3 the first glow grows to 0.4 · 2 · 1.6
  // = 1.28 wide and 0.4 · 2 · 3 = 2.4 long. A stretch below 1 shortens the glow but does not
  // narrow it.
  for (const row_t& r : {row_t{3.0f, 1.6f}, {1.0f, 1.0f}, {0.5f, 1.0f}}) {
    SpawnHitFlash(kAt, 0x78DC4669u, 2.0f, 0.3f, 0xC8DC4669u, r.stretch, true, 0.0);
    const auto held = Held(5);
    ASSERT_EQ(held.size(), 6u);
    const float f[3] = {0.4f, 0.9f, 1.2f};
    for (int g = 0; g < 3; ++g) {
      EXPECT_FLOAT_EQ(A(held[1 + g], kTrackSize, 0), f[g] * 2.0f * r.k) << r.stretch;
      EXPECT_FLOAT_EQ(A(held[1 + g], kTrackSize, 1), f[g] * 2.0f * r.stretch) << r.stretch;
      EXPECT_FLOAT_EQ(held[1 + g]->base.angle, 0.3f);
    }
    // The streaks: alpha halved, pivots 2.5 and 3, the second 0.05 s later.
    EXPECT_EQ(held[4]->base.colour, 0x64DC4669u);
    EXPECT_FLOAT_EQ(held[5]->base.pivot.y, 3.0f);
    EXPECT_DOUBLE_EQ(held[5]->age, -0.05);
    ClearAllEffects();
  }
}

TEST_F(ToolkitEnv, ADirectedHitFlashAimsByTheMirroredAngleAndColoursByItsVariant) {
  EffectCommand c;
  c.position = kAt;
  c.scale = 1.0f;
  // Angle and variant both travel as float bits. The negative x of the direction mirrors -90
  // degrees to 90, so the glow's angle is π/2 and the streak heads along +x.
  c.number = std::bit_cast<std::uint32_t>(-90.0f);
  c.direction.x = -1.0f;
  struct row_t {
    float variant;
    D3DCOLOR glow;
  };
  for (const row_t& r : {row_t{1.0f, 0xB4C83232u},
                         {6.9f, 0x6EC86432u},
                         {0.0f, 0x786464C8u},
                         {7.0f, 0x786464C8u},
                         {std::numeric_limits<float>::quiet_NaN(), 0x786464C8u},
                         {1e30f, 0x786464C8u},
                         {-1e30f, 0x786464C8u}}) {
    c.flag = std::bit_cast<std::uint32_t>(r.variant);
    SpawnDirectedHitFlash(c, 0.0);
    const auto held = Held(5);
    ASSERT_EQ(held.size(), 4u);
    EXPECT_EQ(held[0]->base.colour, r.glow) << r.variant;
    EXPECT_NEAR(held[0]->base.angle, M_PI / 2, 1e-6);
    // The streak moves 4·scale along (sin a, cos a, 0).
    EXPECT_NEAR(A(held[3], kTrackPosition, 0), kAt.x + 4.0f, 1e-5);
    EXPECT_NEAR(A(held[3], kTrackPosition, 1), kAt.y, 1e-5);
    ClearAllEffects();
  }
  EXPECT_NEAR(MirroredAngle(-90.0f, 1.0f), 3 * M_PI / 2, 1e-6);
  // Negative zero does not count as a negative direction, so the angle is kept. With a positive x,
  // -90 degrees is only wrapped round to 270.
  EXPECT_NEAR(MirroredAngle(45.0f, -0.0f), M_PI / 4, 1e-6);
}

TEST_F(ToolkitEnv, AHitSparkBurstPlaysTheBigCueAboveSizeThree) {
  struct row_t {
    float size;
    const char* cue;
    const char* other;
  };
  // The limit itself still plays the small cue. The map is cleared for each row because the first
  // row takes the cue that the second expects to be free.
  for (const row_t& r : {row_t{3.5f, "sb000", "sb002"}, {3.0f, "sb002", "sb000"}}) {
    clear_sound_cue_map();
    SpawnHitSparkBurst(kAt, 0xC8C86432u, r.size, 0xFFFFFFFFu, 0x00FFFFFFu);
    EXPECT_EQ(Held(5).size(), 19u);
    EXPECT_FALSE(IsSoundCueFree(r.cue)) << r.size;
    EXPECT_TRUE(IsSoundCueFree(r.other)) << r.size;
    ClearAllEffects();
  }
}

TEST_F(ToolkitEnv, BallSparksTwoClampTheirSizeButNotTheirSpeedOrGravity) {
  SpawnBallSparks2(kAt, 0xC8C86432u, 1.0f);
  for (CBillboard* b : Held(5)) {
    // The requested size of 1 is raised to 1.5 for the width of the sparks, 0.075 to 0.18; the
    // gravity of -3 does not follow the raised size.
    EXPECT_GE(b->base.size.x, 0.05f * 1.5f);
    EXPECT_LT(b->base.size.x, 0.12f * 1.5f);
    EXPECT_FLOAT_EQ(b->tracks[kTrackPosition].b[1], -3.0f);
  }
  EXPECT_EQ(Held(5).size(), 16u);
}

TEST_F(ToolkitEnv, StreaksStartWithinFiftyMillisecondsTimesTheTimeScaleOfTheDelay) {
  SpawnHitStreaks(kAt, 0xF0C85032u, 1.0f, 40, 0.5f, 0.8, 0.2);
  SpawnBallSparks(kAt, 0x8CC86496u, 0.3f, 1.1f, 0, 0.6, 0.0);  // a count of 0 makes none
  const auto held = Held(5);
  ASSERT_EQ(held.size(), 40u);
  for (CBillboard* b : held) {
    EXPECT_LE(b->age, -0.2);
    // With a time scale of 0.8 the extra wait is under 0.04 s, so ages lie between -0.24 and -0.2,
    // and the life shrinks to 0.28 s.
    EXPECT_GT(b->age, -0.2 - 0.05 * 0.8);
    EXPECT_DOUBLE_EQ(b->life, 0.35 * 0.8);
    auto* p = dynamic_cast<CPrimitive*>(b);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->orient && p->face);
    EXPECT_FLOAT_EQ(p->axis.z, 0.0f);  // the vertical x–y plane
    // A streak starts with no length and has to grow into view.
    EXPECT_FLOAT_EQ(b->base.size.y, 0.0f);
  }
}

TEST_F(ToolkitEnv, ABillboardMakerGrowsBySquareRootAndFadesFromSeventyPercent) {
  CBillboard* b = MakeEffectBillboard("ball_03", kAt, 2.0f, 0xFF808080u, 5, 1.0);
  ASSERT_NE(b, nullptr);
  EXPECT_FALSE(b->depth_test);
  // A quarter of the life gives a square root of 0.5, so a size of 2 has reached 1. At 0.85 half
  // of the fade from 0.7 to 1 is over, which leaves half of 255.
  b->age = 0.25;
  b->Update(0);
  EXPECT_FLOAT_EQ(b->current.size.x, 1.0f);
  EXPECT_EQ(b->current.colour >> 24, 255u);
  b->age = 0.85;
  b->Update(0);
  EXPECT_NEAR(static_cast<double>(b->current.colour >> 24), 127, 1);
  CPrimitive* p = MakeEffectPrimitive("ball_03", kAt, 2.0f, 0xFF808080u, 2, 1.0);
  ASSERT_NE(p, nullptr);
  // The same texture and size are depth tested on layer 2 but were not on layer 5 above.
  EXPECT_TRUE(p->depth_test);
  EXPECT_FALSE(p->orient || p->face);
  const D3DXVECTOR3 up(1, 0, 0);
  CPrimitive* f = MakeEffectPrimitiveFade("ball_03", kAt, 2.0f, 0xFF808080u, &up, 1.0);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->layer, 5);
  EXPECT_TRUE(f->orient);
  EXPECT_TRUE(SpawnCircle18(kAt, 1.0f, 3.0f, 0xFFFFFFFFu, 4, false, 0.5));
  // A layer of 16 is refused with false, where layer 4 was accepted.
  EXPECT_FALSE(SpawnCircle18(kAt, 1.0f, 3.0f, 0xFFFFFFFFu, 16, false, 0.5));
}

TEST_F(ToolkitEnv, ABallStreakEndsDistanceAlongItsDirection) {
  CPrimitive* p = SpawnBallStreak(kAt, 0xFFFFFFFFu, 1.0f, 0.5f, D3DXVECTOR3(1, 0, 0), 3.0f, 1.0);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->layer, 2);
  EXPECT_TRUE(p->face);
  // Just short of the full life, so the streak is still evaluated near its end point. Going back
  // to 0.25 afterwards works because the position depends on the age alone.
  p->age = 1.0 - 1e-9;
  p->Update(0);
  EXPECT_NEAR(p->current.position.x, 4.0f, 1e-4);
  p->age = 0.25;
  p->Update(0);
  EXPECT_NEAR(p->current.position.x, 2.5f, 1e-4);  // half the way at a quarter of the life
}

TEST_F(ToolkitEnv, AHealSparkleWaitsItsDelayAndPeaksAtHalfItsLife) {
  SpawnHealSparkle(kAt, 0xC8FFFFFFu, 2.0f, 0.5f, 1.0, 0.3);
  const auto held = Held(5);
  ASSERT_EQ(held.size(), 2u);
  EXPECT_DOUBLE_EQ(held[0]->age, -0.3);
  // The second billboard has about a third of the alpha: 200 becomes 66, or 0x42.
  EXPECT_EQ(held[1]->base.colour, 0x42FFFFFFu);
  held[0]->age = 0.5;
  held[0]->Update(0);
  EXPECT_FLOAT_EQ(held[0]->current.size.x, 2.0f);
}

TEST_F(ToolkitEnv, SmokeCloudPuffsLeaveAThirdOfATurnApartAndLiveByTheTimeFactor) {
  EXPECT_TRUE(SpawnSmokeCloud(kAt, 0x80FFFFFFu, 1.0f, nullptr, 0.0, 2.0));
  const auto held = Held(2);
  ASSERT_EQ(held.size(), 3u);
  float angles[3];
  for (int i = 0; i < 3; ++i) {
    // The time factor of 2 doubles a life of 0.2 to 0.3 s. The puffs begin with no alpha and have
    // to fade in.
    EXPECT_GE(held[i]->life, 0.4);
    EXPECT_LT(held[i]->life, 0.6);
    EXPECT_EQ(held[i]->current.colour >> 24, 0u);
    angles[i] = std::atan2(A(held[i], kTrackPosition, 2), A(held[i], kTrackPosition, 0));
  }
  for (int i = 1; i < 3; ++i)
    EXPECT_NEAR(std::remainder(angles[i] - angles[0], 2 * M_PI), i == 1 ? 2.0943951 : -2.0943951, 1e-4);
}

TEST_F(ToolkitEnv, ASmokeColumnWithoutSpreadRisesStraightUp) {
  CBillboard* b = SpawnSmokeColumn(kAt, 0x80FFFFFFu, 1.0f, nullptr, true, 0.0f, 4, 2.0, 0.0);
  ASSERT_NE(b, nullptr);
  EXPECT_FLOAT_EQ(A(b, kTrackPosition, 0), 0.0f);
  EXPECT_FLOAT_EQ(A(b, kTrackPosition, 2), 0.0f);
  EXPECT_FLOAT_EQ(A(b, kTrackPosition, 1), 0.5f);  // size / life
  EXPECT_EQ(b->update_mask, 1u);
  b->age = 2.0 - 1e-9;
  b->Update(0);
  EXPECT_NEAR(b->current.position.x, kAt.x, 1e-5);
  // The starting speed alone gives 0.5 · 2 = 1 of height; asking for more shows that the column
  // also speeds up on the way.
  EXPECT_GT(b->current.position.y, kAt.y + 1.0f);
}

TEST_F(ToolkitEnv, ASmokePuffAndTrailDriftWithTheirVelocity) {
  const D3DXVECTOR3 wind(1, 0, 0);
  CBillboard* puff = SpawnSmokePuff(kAt, 0x80FFFFFFu, 1.0f, &wind);
  ASSERT_NE(puff, nullptr);
  EXPECT_EQ(puff->layer, 2);
  EXPECT_GE(puff->life, 0.7);
  EXPECT_LT(puff->life, 0.9);
  EXPECT_EQ(puff->tracks[kTrackPosition].callback, tween_vec3_offset);
  // A null velocity is accepted. The trail keeps its depth test on layer 5, unlike a billboard
  // from MakeEffectBillboard there.
  CBillboard* trail = SpawnSmokeTrail(kAt, 0x80FFFFFFu, 1.0f, nullptr, 1.0);
  ASSERT_NE(trail, nullptr);
  EXPECT_EQ(trail->layer, 5);
  EXPECT_TRUE(trail->depth_test);
}

TEST_F(ToolkitEnv, AShockRingGrowsFlatWithItsColoursFromInnerToOuter) {
  CEffectModel* ring = SpawnShockRing(kAt, 0x00FFFFFFu, 3.0f, 0xFFFFFFFFu, 1.0f, 0.5);
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(ring->model.vertex_count(), 66u);
  ModelVertex* v = ring->model.LockVertices();
  // Vertex 0 lies on the inner edge and vertex 40 on the outer one, so the invisible inner colour
  // runs out to the opaque outer one.
  EXPECT_EQ(v[0].colour >> 24, 0u);
  EXPECT_EQ(v[40].colour >> 24, 255u);
  ring->model.UnlockVertices();
  EXPECT_TRUE(ring->depth_test);
  EXPECT_FLOAT_EQ(ring->rect.u1, 8.0f);
  CEffectModel* facing = SpawnShockRingFacing(kAt, 0x00FFFFFFu, 3.0f, 0xFFFFFFFFu, 1.0f, 0.5);
  ASSERT_NE(facing, nullptr);
  EXPECT_TRUE(facing->face_camera);
  EXPECT_FALSE(facing->depth_test);
  UpdateAllEffects(0);
  UpdateAllEffects(0.25);
  // Half of the life has passed, so the growth is the square root of 0.5 and the ring is about
  // 2.12 wide. Its height stays 0, which keeps it flat.
  EXPECT_NEAR(ring->scale.x, 3.0f * std::sqrt(0.5f), 1e-5);
  EXPECT_FLOAT_EQ(ring->scale.y, 0.0f);
}

TEST_F(ToolkitEnv, SparkBallsStretchAndShrinkOnLayerFive) {
  CBillboard* a = SpawnSparkBall(kAt, 0xFFFFFFFFu, 2.0f, 1.0f, 0.5f, -1.0f, 0.5);
  ASSERT_NE(a, nullptr);
  EXPECT_FLOAT_EQ(a->base.size.x, 0.7f);
  EXPECT_FLOAT_EQ(a->base.size.y, 1.4f);
  EXPECT_FLOAT_EQ(a->base.rect.u1, 0.25f);
  EXPECT_FLOAT_EQ(A(a, kTrackPivot, 1), -1.0f);
  // The first ball's pivot moves towards -1, while this one starts at -1 and leaves it along a
  // square curve.
  CBillboard* b = SpawnSparkBallShrink(kAt, 0xFFFFFFFFu, 2.0f, 1.0f, 0.5f, -1.0f, 0.5);
  ASSERT_NE(b, nullptr);
  EXPECT_FLOAT_EQ(b->base.rect.v0, 1.0f);
  EXPECT_FLOAT_EQ(b->base.pivot.y, -1.0f);
  EXPECT_EQ(b->tracks[kTrackPivot].curve, ease_square);
  EXPECT_EQ(Held(5).size(), 2u);
}

TEST_F(ToolkitEnv, HoldRampAndPulseCurvesHaveTheirValues) {
  const struct {
    // A hold curve is the square root of x over its hold point: 0.0625 / 0.25 gives 0.5. A ramp
    // rises to 1 by its first number, holds until its second and falls to 0 at the end, so
    // ease_ramp_50_85 at 0.925 is halfway down.
    ease_curve_t curve;
    double x;
    float value;
  } cases[] = {{ease_sqrt_hold25, 0.0625, 0.5f}, {ease_sqrt_hold25, 0.25, 1.0f}, {ease_sqrt_hold25, 0.9, 1.0f},
               {ease_sqrt_hold20, 0.05, 0.5f},   {ease_sqrt_hold20, 0.2, 1.0f},  {ease_sqrt_hold20, 1.0, 1.0f},
               {ease_sqrt_hold40, 0.1, 0.5f},    {ease_sqrt_hold40, 0.4, 1.0f},  {ease_sqrt_hold40, 0.7, 1.0f},
               {ease_ramp_50_85, 0.25, 0.5f},    {ease_ramp_50_85, 0.6, 1.0f},   {ease_ramp_50_85, 0.925, 0.5f},
               {ease_ramp_50_85, 1.0, 0.0f},     {ease_ramp_05_90, 0.025, 0.5f}, {ease_ramp_05_90, 0.5, 1.0f},
               {ease_ramp_05_90, 0.95, 0.5f},    {ease_abs_sin10, 0.05, 1.0f},   {ease_abs_sin10, 0.15, 1.0f}};
  for (const auto& c : cases) EXPECT_NEAR(c.curve(c.x), c.value, 1e-6f) << c.x;
  // Hold curves are exactly 1 from their hold point on.
  EXPECT_EQ(ease_sqrt_hold25(0.25), 1.0f);
  EXPECT_EQ(ease_sqrt_hold20(0.2), 1.0f);
  EXPECT_EQ(ease_sqrt_hold40(0.4), 1.0f);
  // The curve touches zero at every tenth of the life and peaks between them, which makes ten
  // blinks.
  for (int i = 0; i <= 10; ++i) EXPECT_NEAR(ease_abs_sin10(i * 0.1), 0.0f, 1e-6f) << i;
}

TEST_F(ToolkitEnv, GlowsAndSparklesOfAlphaZeroStayInvisibleAllTheirLife) {
  CBillboard* glow = SpawnGlowToTarget(kAt, {0, 0, 0}, 0x00FFFFFFu, 1.0, 0.5f);
  CBillboard* cross = SpawnCrossSparkle(kAt, {0, 0, 0}, 0x00FFFFFFu, 1.0, 0.5f);
  ASSERT_NE(glow, nullptr);
  ASSERT_NE(cross, nullptr);
  EXPECT_FALSE(cross->depth_test);
  EXPECT_TRUE(glow->depth_test);
  // Walks the whole life because a blink or fade that set the alpha, where it should scale it,
  // would light these up at some moment.
  for (double t = 0.0; t < 1.0; t += 0.05) {
    glow->age = cross->age = t;
    glow->Update(0.05);
    cross->Update(0.05);
    EXPECT_EQ(glow->current.colour >> 24, 0u) << t;
    EXPECT_EQ(cross->current.colour >> 24, 0u) << t;
  }
  // With alpha, the sparkle blinks: full at 0.05 of its life.
  CBillboard* lit = SpawnCrossSparkle(kAt, {0, 0, 0}, 0xC8FFFFFFu, 1.0, 0.5f);
  lit->age = 0.05;
  lit->Update(0.05);
  EXPECT_NEAR(static_cast<double>(lit->current.colour >> 24), 200.0, 1.0);
}

TEST_F(ToolkitEnv, TwoWindSwirlsSpinIndependently) {
  CPrimitive* a = SpawnWindSwirl(kAt, 0xFFFFFFFFu, 1.0f, 2.0f, 1.0, 5);
  CPrimitive* b = SpawnWindSwirl(kAt, 0xFFFFFFFFu, 1.0f, 2.0f, 1.0, 5);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // Start angle and spin are drawn for each swirl. The spin may go either way, hence the absolute
  // values below.
  EXPECT_NE(a->base.angle, b->base.angle);
  EXPECT_NE(A(a, kTrackAngle, 0), A(b, kTrackAngle, 0));
  for (CPrimitive* p : {a, b}) {
    EXPECT_GE(std::fabs(A(p, kTrackAngle, 0)), 0.5f);
    EXPECT_LE(std::fabs(A(p, kTrackAngle, 0)), 1.0f);
    EXPECT_TRUE(p->orient);
    EXPECT_FALSE(p->face);
    EXPECT_EQ(p->tracks[kTrackSize].curve, ease_sqrt);
  }
}

TEST_F(ToolkitEnv, ArrowStreaksFlyBackAlongTheAxisAndRingsHaveFortyTwoVertices) {
  const float rgba[4] = {1.0f, 0.5f, 0.0f, 1.0f};
  CPrimitive* streak = SpawnArrowStreak({0, 0, 0}, {0, 1, 0}, rgba, 1.0f, 1.0f);
  ASSERT_NE(streak, nullptr);
  EXPECT_GE(streak->life, 0.14);
  EXPECT_LT(streak->life, 0.21);
  EXPECT_EQ((streak->base.colour >> 16) & 0xFF, 255u);
  // 0.5 · 255 + 0.5 is exactly 128 before truncation.
  EXPECT_EQ((streak->base.colour >> 8) & 0xFF, 128u);
  EXPECT_LT(A(streak, kTrackPosition, 1), -1.99f);  // backward along the axis
  EXPECT_TRUE(streak->orient && streak->face);
  CEffectModel* ring = SpawnArrowRing({0, 0, 0}, {0, 0, 1}, rgba, 2.0f);
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(ring->model.vertex_count(), 42u);
  EXPECT_EQ(ring->inner_colour >> 24, 150u);
  EXPECT_EQ(ring->outer_colour >> 24, 100u);
  EXPECT_TRUE(ring->orient_to_axis);
  EXPECT_DOUBLE_EQ(ring->life, 0.225);
}

TEST_F(ToolkitEnv, ArrowTrailColoursAddHalfAndTruncateInFloat) {
  // 255 × this red is the float just below 0.5; adding 0.5 in float rounds it up to 1.
  const float rgba[4] = {0x1.0101p-9f, 0.0f, 1.0f, 1.0f};
  // Checks the premise: if the product were already 0.5, the test would no longer tell float from
  // double.
  ASSERT_LT(255.0f * rgba[0], 0.5f);
  CPrimitive* streak = SpawnArrowStreak({0, 0, 0}, {0, 1, 0}, rgba, 1.0f, 1.0f);
  ASSERT_NE(streak, nullptr);
  EXPECT_EQ((streak->base.colour >> 16) & 0xFF, 1u);
  CEffectModel* ring = SpawnArrowRing({0, 0, 0}, {0, 0, 1}, rgba, 2.0f);
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ((ring->base.inner_colour >> 16) & 0xFF, 1u);
  EXPECT_EQ(ring->base.inner_colour & 0xFF, 255u);
}

}  // namespace
