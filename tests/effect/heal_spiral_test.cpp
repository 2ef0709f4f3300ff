// The heal spiral: the spiral's ticks and the fountain in one long first step, the wave count and
// radius read from the command's words, the ball form ending with its spiral, the sparkle waves and
// their cue, and an owner stopping it.
#include <gtest/gtest.h>

#include <bit>
#include <memory>

#include "effect/catalogue/effect_catalogue_17.h"
#include "effect/catalogue/heal_spiral.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_sound.h"

namespace {

const D3DXVECTOR3 kHealed(-2, 1, 3);

// The tests create a heal through Play, move its clock by hand and judge it by the billboards held
// on layer 5, its phase and its cues.
class HealSpiral : public effect_fixture::CatalogueEnv {
 protected:
  static efEffect::CHeal* Heal(int id, float scale, float e1 = 0.0f, float e2 = 0.0f) {
    // The two floats travel as raw bits in the command's words. Some ids hand the heal back and
    // others return null, so the pointer used is the one found in the registry, and a returned one
    // must match it.
    CEffect* returned = Play(id, kHealed, scale, std::bit_cast<std::uint32_t>(e1), std::bit_cast<std::uint32_t>(e2));
    efEffect::CHeal* heal = Only<efEffect::CHeal>();
    if (returned) {
      EXPECT_EQ(returned, heal) << id;
    }
    return heal;
  }
  static bool Step(CEffect& e, double dt) {
    // The clock is advanced before Update, so Update sees the time at the end of the step. False
    // means the effect has ended.
    e.time += dt;
    return e.Update(dt);
  }
  // The position track's callback tells the kinds apart: tween_vec3_offset marks the spiral's
  // billboards and tween_vec3_ballistic the fountain's.
  static std::size_t WithTrack(track_callback_t callback) {
    std::size_t n = 0;
    for (const CBillboard* b : Held(5))
      if (b->tracks[kTrackPosition].callback == callback) ++n;
    return n;
  }
};

TEST_F(HealSpiral, AFirstStepPastTheSpiralMakesEveryTickAndTheFountainAtOnce) {
  efEffect::CHeal* heal = Heal(516, 3.0f);
  ASSERT_NE(heal, nullptr);
  EXPECT_TRUE(heal->flags & CEffect::kRegistered);
  EXPECT_FALSE(IsSoundCueFree("ef071"));
  EXPECT_TRUE(heal->Update(0.0));
  EXPECT_TRUE(Step(*heal, 0.8));
  EXPECT_EQ(WithTrack(&tween_vec3_offset), 80u);  // 40 ticks of two
  EXPECT_EQ(WithTrack(&tween_vec3_ballistic), 32u);
  // The ticks past 0.7 s sit at the top, radius 0: five ticks of two.
  std::size_t at_top = 0;
  // 40 ticks in 0.8 s are 0.02 s apart, so those at 0.72, 0.74, 0.76, 0.78 and 0.80 lie past 0.7
  // s.
  const D3DXVECTOR3 top = kHealed + D3DXVECTOR3(0, 5, 0);
  for (const CBillboard* b : Held(5)) {
    const D3DXVECTOR3 off = b->base.position - top;
    if (b->tracks[kTrackPosition].callback == &tween_vec3_offset && D3DXVec3Length(&off) < 1e-4f) ++at_top;
  }
  EXPECT_EQ(at_top, 10u);
  EXPECT_EQ(heal->phase, 1);
  // The clock restarts with the new phase and the overshoot of the long step is dropped, so the
  // waves below are timed from zero.
  EXPECT_DOUBLE_EQ(heal->time, 0.0);
  EXPECT_FALSE(IsSoundCueFree("ef108"));
  // Four waves 0.05 s apart, then the end.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(Step(*heal, 0.05));
  EXPECT_FALSE(Step(*heal, 0.05));
  EXPECT_EQ(heal->sparkle_waves_done, 4);
}

TEST_F(HealSpiral, WithoutSparkleWavesTheCrossFormEndsAfterTheFountainWithoutItsSecondCue) {
  efEffect::CHeal* heal = Heal(514, 3.0f);
  ASSERT_NE(heal, nullptr);
  EXPECT_EQ(heal->sparkle_waves, 0);
  // The command's scale of 3 does not reach this id's size unit.
  EXPECT_FLOAT_EQ(heal->size_unit, 0.8f);
  heal->Update(0.0);
  EXPECT_TRUE(Step(*heal, 0.35));
  EXPECT_EQ(WithTrack(&tween_vec3_ballistic), 0u);
  // Two steps of 0.35 s reach 0.7 s. The fountain is still thrown in the very update that returns
  // false.
  EXPECT_FALSE(Step(*heal, 0.35));
  EXPECT_EQ(WithTrack(&tween_vec3_ballistic), 32u);
  EXPECT_TRUE(IsSoundCueFree("ef108"));
}

TEST_F(HealSpiral, TheHandedBackHealsReadTheirWavesAndRadiusFromTheCommandsWords) {
  struct row_t {
    int id;
    float e1, e2;
    int waves;
    float radius;
  };
  // The wave count is truncated, 2.9 giving 2, and a radius word of 0 gives 1. Id 318 ignores its
  // first word, so 5 still means no waves.
  for (const row_t& r : {row_t{348, 2.9f, 0.0f, 2, 1.0f},
                         {349, 4.0f, 2.5f, 4, 2.5f},
                         {348, -3.0f, 1.0f, 0, 1.0f},  // no negative count: it would never end
                         {318, 5.0f, 0.0f, 0, 1.0f}}) {
    efEffect::CHeal* heal = Heal(r.id, 2.0f, r.e1, r.e2);
    ASSERT_NE(heal, nullptr) << r.id;
    EXPECT_EQ(heal->sparkle_waves, r.waves) << r.id;
    EXPECT_FLOAT_EQ(heal->radius_unit, r.radius) << r.id;
    EXPECT_FLOAT_EQ(heal->size_unit, 2.0f) << r.id;
    EXPECT_EQ(heal->cross_form, r.id != 318) << r.id;
    ClearAllEffects();
  }
}

TEST_F(HealSpiral, TheBallFormEndsWithItsSpiralWithSoftBallsInItsColour) {
  efEffect::CHeal* heal = Heal(319, 1.0f);
  ASSERT_NE(heal, nullptr);
  heal->Update(0.0);
  EXPECT_TRUE(Step(*heal, 0.5));
  EXPECT_FALSE(Step(*heal, 0.25));
  EXPECT_EQ(WithTrack(&tween_vec3_ballistic), 0u);
  const auto balls = Held(5);
  ASSERT_FALSE(balls.empty());
  for (const CBillboard* b : balls) {
    EXPECT_EQ(b->base.colour, 0xC85014F0u);
    EXPECT_EQ(b->tracks[kTrackAlpha].callback, &tween_float_attack_release);
  }
}

TEST_F(HealSpiral, SetParam3ZeroEndsTheHealAtItsNextUpdateAndAMovedHealSpiralsAtItsNewPlace) {
  efEffect::CHeal* heal = Heal(348, 1.0f, 2.0f, 1.0f);
  ASSERT_NE(heal, nullptr);
  const D3DXVECTOR3 away(50, 0, 50);
  heal->SetPosition(&away);
  heal->Update(0.0);
  EXPECT_TRUE(Step(*heal, 0.1));
  // The old place is 52 units away in x, so a billboard still made there would fall far outside
  // the 3.5 allowed.
  for (const CBillboard* b : Held(5)) EXPECT_NEAR(b->base.position.x, 50.0f, 3.5f);
  heal->SetParam3(0);
  EXPECT_FALSE(Step(*heal, 0.1));
}

}  // namespace
