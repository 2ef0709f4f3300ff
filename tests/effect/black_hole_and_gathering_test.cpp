// The black hole and the gathering effects: the hole's ball and circles made once whatever the step,
// its end with its life, the dots' colours by variant and their common end, the vortex's rings, smoke
// arms and sparkles, and the spiral and blink curves.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "effect/catalogue/black_hole_and_gathering.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_model.h"
#include "effect/effect_sound.h"
#include "effect/lightning.h"

namespace {

const D3DXVECTOR3 kHole(3, 2, 1);

class BlackHoleAndGathering : public effect_fixture::CatalogueEnv {
 protected:
  // The life travels as the bit pattern of a float in the command's whole-number argument, so a
  // numeric conversion there would give another life. The hole comes back to the caller, who steps
  // it by hand and deletes it.
  static efEffect::CBlackHole* Hole(float life, float scale = 2.0f) {
    CEffect* made = Play(107, kHole, scale, std::bit_cast<std::uint32_t>(life));
    auto* hole = dynamic_cast<efEffect::CBlackHole*>(made);
    EXPECT_NE(hole, nullptr);
    return hole;
  }
  // Update works from a time that has already moved on, so the time is advanced first; a plain
  // Update(0.0) shows the effect at its start.
  static bool Step(CEffect& e, double dt) {
    e.time += dt;
    return e.Update(dt);
  }
};

TEST_F(BlackHoleAndGathering, TheHolesBallAndCirclesComeOnceInTheUpdateReachingAHundredthEvenInOneLongStep) {
  // The first step stops short of a hundredth of a second in one case and leaps far past it in the
  // other. Either way the ball and circles have to come once, not once for each hundredth passed.
  for (const double first_step : {0.005, 0.5}) {
    efEffect::CBlackHole* hole = Hole(2.0f);
    ASSERT_NE(hole, nullptr);
    // The cue is already taken before the first update, so the sound belongs to the creation of
    // the hole and not to its ball.
    EXPECT_FALSE(IsSoundCueFree("ef146b"));
    EXPECT_TRUE(hole->Update(0.0));
    EXPECT_TRUE(Registered<CThunderBall>().empty());
    EXPECT_TRUE(Step(*hole, first_step));
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(Step(*hole, 0.1));
    ASSERT_EQ(Registered<CThunderBall>().size(), 1u) << first_step;
    EXPECT_FLOAT_EQ(Registered<CThunderBall>()[0]->size, 2.2f);
    EXPECT_EQ(Held(5).size(), 1u);
    EXPECT_EQ(Held(5)[0]->base.colour, 0xB4643296u);
    EXPECT_FLOAT_EQ(Held(5)[0]->tracks[kTrackSize].a[0], 2.8f);
    EXPECT_EQ(Held(6).size(), 2u);
    // It ends with its life, with its screen-area billboard.
    while (Step(*hole, 0.1)) {
    }
    // The tolerance is one step of 0.1, since the hole can only notice the end of its life at the
    // next update.
    EXPECT_NEAR(hole->area->age, 2.0, 0.1 + 1e-9) << first_step;
    EXPECT_EQ(Registered<CThunderBall>().size(), 1u);
    delete hole;
    ClearAllEffects();
    // A cue left taken by the first round would make the check at the top of the second pass even
    // if that hole played nothing.
    clear_sound_cue_map();
  }
}

TEST_F(BlackHoleAndGathering, AHoleWithoutLifeEndsAtOnceMakingNothing) {
  // NaN fails every ordered comparison, so it stands here beside 0 and −1 to make sure that it
  // counts as no life and not as an endless one.
  for (const float life : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
    efEffect::CBlackHole* hole = Hole(life);
    ASSERT_NE(hole, nullptr);
    EXPECT_FALSE(hole->Update(0.0)) << life;
    // A step of 0.02 is past the point where a living hole makes its ball, so this shows that the
    // hole stays ended and does not start late.
    EXPECT_FALSE(Step(*hole, 0.02)) << life;
    EXPECT_TRUE(Registered<CThunderBall>().empty());
    EXPECT_EQ(HeldEverywhere(), 0u);
    delete hole;
  }
}

TEST_F(BlackHoleAndGathering, TheDotsTakeTheirVariantsColourAndAllEndAtOnePointSix) {
  struct row_t {
    int id, kind;
    D3DCOLOR colour;
    std::size_t dots;
  };
  for (const row_t& r : {row_t{128, 0, 0xA0FFFFFFu, 180},
                         {128, 7, 0xA0FFFFFFu, 180},
                         {128, 2, 0xFF3232C8u, 180},
                         {670, 7, 0xFF3232C8u, 60},
                         {670, 0, 0xA06464C8u, 60},
                         {670, 1, 0xE6C83232u, 60}}) {
    // The last argument picks the variant, and a value without a colour of its own falls to the
    // default of its id: 7 gives white for 128 but blue for 670.
    Play(r.id, kHole, 1.0f, 0, 0, r.kind);
    std::size_t dots = 0, circles = 0;
    for (const CBillboard* b : Held(5)) {
      EXPECT_EQ(b->base.colour, r.colour) << r.id << " " << r.kind;
      // Circles and dots share layer 5 and the same colour, so the blinking alpha curve is what
      // tells them apart.
      if (b->tracks[kTrackAlpha].curve == &ease_random_blink) {
        ++circles;
        EXPECT_EQ(b->depth_test, r.id == 670);
      } else {
        ++dots;
        // Life minus age is the time left, with a negative age counting as delay. A dot starting
        // 0.3 late has to live 1.3 to end at 1.6 with the rest. Id 670 uses 0.6 instead.
        EXPECT_NEAR(b->life - b->age, r.id == 128 ? 1.6 : 0.6, 1e-9);
      }
    }
    EXPECT_EQ(dots, r.dots) << r.id;
    EXPECT_EQ(circles, 3u) << r.id;
    ClearAllEffects();
  }
}

TEST_F(BlackHoleAndGathering, TheVortexCollapsesTenRingsAndSpiralsSixArmsOfSmokeAndItsSparkles) {
  Play(660, kHole, 1.0f);
  const auto rings = Registered<CEffectModel>();
  ASSERT_EQ(rings.size(), 10u);
  // A negative time is a start delay, so the rings begin a tenth of a second apart, the last one
  // after 0.9.
  for (std::size_t i = 0; i < rings.size(); ++i) EXPECT_NEAR(rings[i]->time, -0.1 * static_cast<double>(i), 1e-12);
  const auto puffs = Held(2);
  ASSERT_EQ(puffs.size(), 300u);
  for (const CBillboard* b : puffs) EXPECT_EQ(b->tracks[kTrackPosition].callback, &tween_vec3_spiral);
  std::size_t sparkles = 0;
  for (const CBillboard* b : Held(5))
    if (b->base.colour == 0xFFFFFFFFu) ++sparkles;
  EXPECT_EQ(sparkles, 25u);
  EXPECT_FALSE(IsSoundCueFree("ef112"));
}

TEST_F(BlackHoleAndGathering, TheSpiralStartsOnItsCircleAndEndsAtItsCentreAtItsHeight) {
  const D3DXVECTOR3 base(1, 2, 3);
  // Start angle, radius and height. The angle is measured from +Z towards +X, hence the sine in x
  // and the cosine in z. Over the life the radius shrinks from 6 to 0 while y rises from 2 to 2 +
  // 5 = 7.
  const float spiral[3] = {0.5f, 6.0f, 5.0f};
  D3DXVECTOR3 out;
  tween_vec3_spiral(&out, &base, 0.0, 0.8, ease_linear, spiral, nullptr);
  EXPECT_NEAR(out.x, 1.0f + 6.0f * std::sin(0.5f), 1e-5);
  EXPECT_NEAR(out.y, 2.0f, 1e-6);
  EXPECT_NEAR(out.z, 3.0f + 6.0f * std::cos(0.5f), 1e-5);
  tween_vec3_spiral(&out, &base, 0.8, 0.8, ease_linear, spiral, nullptr);
  EXPECT_NEAR(out.x, 1.0f, 1e-5);
  EXPECT_NEAR(out.y, 7.0f, 1e-5);
  EXPECT_NEAR(out.z, 3.0f, 1e-5);
  int shown = 0;
  for (int i = 0; i < 100; ++i) {
    const float v = ease_random_blink(0.3);
    EXPECT_TRUE(v == 0.0f || v == 1.0f);
    shown += v == 1.0f ? 1 : 0;
  }
  // The blink is random even for the same input. At even odds 100 draws give about 50 with a
  // deviation of 5, so these limits lie six deviations out and chance will hardly ever break them.
  EXPECT_GT(shown, 20);
  EXPECT_LT(shown, 80);
}

}  // namespace
