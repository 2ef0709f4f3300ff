// Easing curves, track callbacks and EffectRandom: the cases as the effects use them.
#include <gtest/gtest.h>

#include <cmath>

#include "core/random/xorshift.h"
#include "effect/effect_curves.h"

namespace {

// Feeds the track callbacks and easing curves fixed times and compares what comes back, with no
// device and no effect object. A track callback gets an output pointer, a base, the time, the
// life, a curve and up to two parameter pointers, and what those parameters mean differs from
// callback to callback. The random tests first put the shared Xorshift state at a known start,
// because the functions under test draw from that one stream. The helper here fixes the life at 1,
// so its time reads directly as a fraction of the life.
float curves_attack_release(double t) {
  const float base = 1.0f, attack = 0.1f, release = 0.7f;
  // No row expects -1, so a callback that wrote nothing would fail each of them.
  float out = -1;
  tween_float_attack_release(&out, &base, t, 1.0, ease_linear, &attack, &release);
  return out;
}

TEST(EffectTracks, AttackAndReleaseRiseHoldAndFall) {
  struct row_t {
    double t;
    float alpha;
  };
  // With attack 0.1 and release 0.7, time 0.05 is halfway up (0.05 / 0.1) and 0.85 halfway down
  // (0.15 left of the last 0.3). The row at 0.69 holds the plateau right up to the release.
  for (const row_t& r :
       {row_t{0.0, 0.0f}, {0.05, 0.5f}, {0.1, 1.0f}, {0.4, 1.0f}, {0.69, 1.0f}, {0.85, 0.5f}, {1.0, 0.0f}})
    EXPECT_NEAR(curves_attack_release(r.t), r.alpha, 1e-6) << r.t;
}

TEST(EffectTracks, BallisticMovesByRateWhateverTheLife) {
  const D3DXVECTOR3 base(0, 0, 0), velocity(0, 10, 0), acceleration(0, -20, 0);
  // The height is v·t + a·t²/2 = 10·0.5 − 20·0.25/2 = 2.5. The three lives put the same half
  // second at, before and far before the end, and the result must not change.
  for (double duration : {0.5, 1.0, 7.0}) {
    D3DXVECTOR3 out;
    tween_vec3_ballistic(&out, &base, 0.5, duration, ease_linear, &velocity, &acceleration);
    EXPECT_FLOAT_EQ(out.y, 2.5f) << duration;
    EXPECT_EQ(out.x, 0.0f);
  }
}

TEST(EffectTracks, AnArcPassesItsRaisedMidpointAndEndsBackOnTheGround) {
  const D3DXVECTOR3 from(0, 0, 0), to(10, 0, 0), raise(0, 5, 0);
  D3DXVECTOR3 out;
  // The answer is true while the time is short of the life. A null curve is accepted here;
  // halfway, the point is the middle of the line plus the whole raise.
  EXPECT_TRUE(tween_vec3_arc(&out, &from, 0.5, 1.0, nullptr, &to, &raise));
  EXPECT_FLOAT_EQ(out.x, 5.0f);
  EXPECT_FLOAT_EQ(out.y, 5.0f);
  EXPECT_FLOAT_EQ(out.z, 0.0f);
  // At exactly the life the answer turns false, but the end point is still written, so a caller
  // may use the output of that last call.
  EXPECT_FALSE(tween_vec3_arc(&out, &from, 1.0, 1.0, nullptr, &to, &raise));
  EXPECT_FLOAT_EQ(out.x, 10.0f);
  EXPECT_FLOAT_EQ(out.y, 0.0f);
  // Past its life the path falls on beyond the end.
  EXPECT_FALSE(tween_vec3_arc(&out, &from, 1.2, 1.0, nullptr, &to, &raise));
  EXPECT_GT(out.x, 10.0f);
  EXPECT_LT(out.y, 0.0f);
  // Rising: a quarter of the way it is above the ground.
  EXPECT_TRUE(tween_vec3_arc(&out, &from, 0.25, 1.0, nullptr, &to, &raise));
}

TEST(EffectTracks, LinearTweensAndRateOffsets) {
  const float base = 2.0f, target = 6.0f;
  float f = 0;
  // A quarter of the life has passed: 2 + (6 − 2) · 0.25 = 3.
  tween_float(&f, &base, 0.5, 2.0, ease_linear, &target, nullptr);
  EXPECT_FLOAT_EQ(f, 3.0f);
  // The target is a rate per second here, and the time runs on past the life of 0.5 without being
  // clamped.
  tween_float_offset(&f, &base, 3.0, 0.5, ease_linear, &target, nullptr);  // 2 + 3 s × 6
  EXPECT_FLOAT_EQ(f, 20.0f);
  const float quad_base[4] = {0, 0, 1, 1}, quad_target[4] = {1, 1, 2, 2};
  float quad[4];
  tween_rect(quad, quad_base, 1.0, 4.0, ease_linear, quad_target, nullptr);
  EXPECT_FLOAT_EQ(quad[0], 0.25f);
  EXPECT_FLOAT_EQ(quad[3], 1.25f);
  // Component 2 starts at 1 and gains 2 per second for 2 s, which makes 5; the life of 4 plays no
  // part.
  tween_vec4_offset(quad, quad_base, 2.0, 4.0, ease_linear, quad_target, nullptr);
  EXPECT_FLOAT_EQ(quad[2], 5.0f);
  // A pulse curve ends where it began.
  tween_float(&f, &base, 1.0, 1.0, ease_sin_half, &target, nullptr);
  // The half sine at the end is the sine of a rounded π, so the result is only near the base.
  EXPECT_NEAR(f, base, 1e-6);
}

TEST(EffectTracks, HopsThreePhasesAndOrbits) {
  const D3DXVECTOR3 base(0, 0, 0), a(10, 4, 0), b(20, 0, 0);
  D3DXVECTOR3 out;
  // The parameter's x is where the hop lands and its y how high it rises, so half the life gives
  // half of 10 and the full 4.
  tween_vec3_hop(&out, &base, 0.5, 1.0, nullptr, &a, nullptr);
  EXPECT_FLOAT_EQ(out.x, 5.0f);
  EXPECT_FLOAT_EQ(out.y, 4.0f);
  tween_vec3_two_hops(&out, &base, 0.25, 1.0, ease_linear, &a, nullptr);  // top of the first hop
  EXPECT_FLOAT_EQ(out.x, 3.5f);
  EXPECT_FLOAT_EQ(out.y, 4.0f);
  tween_vec3_two_hops(&out, &base, 0.75, 1.0, ease_linear, &a, nullptr);  // top of the second, half as high
  EXPECT_FLOAT_EQ(out.x, 8.5f);
  EXPECT_FLOAT_EQ(out.y, 2.0f);
  // Three phases: at rest on B from 60 % of the life, with the wobble of phase offset 0.
  tween_vec3_three_phase(&out, &base, 0.8, 1.0, curve_slot_number(0), &a, &b);
  // The long literal is 0.6f widened to double, so the expected wobble keeps the single-precision
  // rounding; x comes to about 20.2026.
  EXPECT_NEAR(out.x, 20.0 + 0.3 * std::sin(0.60000002384185791 * 4.0), 1e-5);
  EXPECT_FLOAT_EQ(out.y, 0.0f);
  // These are not positions: x is read as an angle and z as a radius. The end angle π/2 at radius
  // 2 gives x = 2·cos = 0 and z = 2·sin = 2.
  const D3DXVECTOR3 from(0, 0, 2), to(static_cast<float>(M_PI / 2), 0, 2);
  tween_vec3_orbit(&out, &base, 1.0, 1.0, ease_linear, &from, &to);
  EXPECT_NEAR(out.x, 0.0f, 1e-6);
  EXPECT_NEAR(out.z, 2.0f, 1e-6);
}

TEST(EffectCurves, TheFamilyAtOneHalfAndTheRandomDrop) {
  struct row_t {
    ease_curve_t curve;
    double value;
  };
  const double h = 0.5;
  // At one half the |sin| curves reach |sin(nπ/2)|, hence 0, 1, 0 for n = 2, 3, 4. Each numbered
  // root curve halves the exponent again, down to 0.5 to the power 1/16.
  for (const row_t& r : {row_t{ease_linear, h},
                         {ease_sin_quarter, std::sin(h * 1.5707963705062866)},
                         {ease_sin_half, 1.0},
                         {ease_abs_sin2, 0.0},
                         {ease_abs_sin3, 1.0},
                         {ease_abs_sin4, 0.0},
                         {ease_sqrt, std::sqrt(h)},
                         {ease_sqrt2, std::pow(h, 0.25)},
                         {ease_sqrt3, std::pow(h, 0.125)},
                         {ease_sqrt4, std::pow(h, 0.0625)},
                         {ease_square, 0.25},
                         {ease_cube, 0.125}})
    EXPECT_NEAR(r.curve(h), r.value, 1e-6);
  // A fixed start makes the count of zeros the same in each run, so the bounds below cannot fail
  // by chance.
  sorvane::Xorshift::shared_state() = sorvane::Xorshift::xorshift_t<128>(1, 2, 3, 4);
  int zeros = 0;
  for (int i = 0; i < 1000; ++i) {
    const float v = random_drop_curve(0.75);
    EXPECT_TRUE(v == 0.0f || v == 0.75f);
    zeros += v == 0.0f ? 1 : 0;
  }
  EXPECT_GT(zeros, 400);
  EXPECT_LT(zeros, 600);
}

TEST(EffectCurves, EffectRandomStaysInItsRangeAndStepsTheSharedStream) {
  sorvane::Xorshift::shared_state() = sorvane::Xorshift::xorshift_t<128>(1, 2, 3, 4);
  const double fixed[2] = {2, 2}, unit[2] = {0, 1};
  // Equal bounds leave a range of width 0, so the value is exact whatever word is drawn.
  EXPECT_EQ(EffectRandom(fixed), 2.0);
  for (int i = 0; i < 10000; ++i) {
    const double v = EffectRandom(unit);
    ASSERT_GE(v, 0.0);
    ASSERT_LT(v, 1.0);
  }
  // The stream's last word gives the value.
  const std::uint32_t before_w = sorvane::Xorshift::shared_state().w;
  // This is a copy: stepping it shows the next word while the shared stream stays put. It must be
  // taken before the EffectRandom call below, which uses up that same word.
  sorvane::Xorshift::xorshift_t<128> next = sorvane::Xorshift::shared_state();
  const std::uint32_t word = next.next();
  EXPECT_NE(word, before_w);
  // Dividing a 32-bit word by 2^32 keeps the result below 1, which is why the upper bound is
  // exclusive.
  EXPECT_DOUBLE_EQ(EffectRandom(unit), word / 4294967296.0);
}

}  // namespace
