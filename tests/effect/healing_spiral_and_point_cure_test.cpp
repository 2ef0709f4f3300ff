// The healing spiral and the point cure: the spiral's ticks in one long step and its crosses' size by
// the radius, the burst of 91 that ends it without a sparkle cycle, the four cycles of 21 and the
// centre sparkle with its cue, an owner's alpha (0 ends it, a word past 255 is held to 255); the
// point cure's crosses, ring and cue by its flag, its end at 0.4 s and its handed-back objects.
#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <string>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/healing_spiral_and_point_cure.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_sound.h"

namespace {

const D3DXVECTOR3 kHealedFigure(1, 0, -2);

// Effects are either played by id or built directly, then stepped by hand. What they made is read
// from layer 5 and the registry, and a cue that is no longer free counts as played.
class HealingSpiralAndPointCure : public effect_fixture::CatalogueEnv {
 protected:
  void TearDown() override {
    ClearAllEffects();
    // Cues marked by one test would otherwise still read as taken in the next.
    clear_sound_cue_map();
    CatalogueEnv::TearDown();
  }
  // The billboards on layer 5 whose position track is the callback.
  static std::size_t Moving(track_callback_t callback) {
    std::size_t n = 0;
    for (const CBillboard* b : Held(5))
      if (b->tracks[kTrackPosition].callback == callback) ++n;
    return n;
  }
  // Steps of 1/60 s until the effect ends: the time of the update that ended it (or -1 after `limit`).
  static double RunToEnd(CEffect& e, double limit = 3.0) {
    // The zero step lets the effect start before time passes. The -1 returned at the limit fails
    // the callers' checks on the end time, so an effect that never ends cannot hang the test.
    if (!e.Update(0.0)) return e.time;
    while (e.time < limit)
      if (!Step(e, 1.0 / 60.0)) return e.time;
    return -1.0;
  }
};

TEST_F(HealingSpiralAndPointCure, OneStepOfATenthMakesFifteenTicksOfTwoCrossesSizedByTheRadius) {
  struct row_t {
    float radius;
    float scale;
    float size_scale;
  };
  // Radius 3 leaves the scale as it is, 6 gives 1.5 times and 9 twice. Radius 2 does not shrink
  // it: 0.9 stays 0.9.
  for (const row_t& r : {row_t{3.0f, 1.0f, 1.0f}, {2.0f, 0.9f, 0.9f}, {9.0f, 1.0f, 2.0f}, {6.0f, 2.0f, 3.0f}}) {
    auto* healing = new efEffect::CHealing(&kHealedFigure, r.radius, 4.0f, r.scale, 0xC86464C8u, 0, 0.0f);
    EXPECT_FLOAT_EQ(healing->size_scale, r.size_scale) << r.radius;
    EXPECT_TRUE(healing->Update(0.0));
    EXPECT_TRUE(Held(5).empty()) << "nothing at dt 0";
    EXPECT_TRUE(Step(*healing, 0.1));
    // 15 ticks in 0.1 s are 1/150 s apart, and each makes two crosses.
    ASSERT_EQ(Moving(&tween_vec3), 30u) << r.radius;
    for (const CBillboard* b : Held(5)) {
      EXPECT_DOUBLE_EQ(b->time_scale, 1.5);
      EXPECT_EQ(b->base.colour, 0x006464C8u) << "the colour's alpha is the blinking's";
      EXPECT_LE(b->base.size.x, r.size_scale + 1e-5f);
      EXPECT_GE(b->base.size.x, 0.4f * r.size_scale - 1e-5f);
      // The column of height 4 is climbed in 7/15 s, so after 0.1 s no cross may stand more than
      // about 0.86 above the figure.
      EXPECT_LE(b->base.position.y, kHealedFigure.y + 4.0f * 0.1f / (7.0f / 15.0f) + 1e-4f) << "below k of the tick";
    }
    delete healing;
    ClearAllEffects();
  }
}

TEST_F(HealingSpiralAndPointCure, Id91EndsInTheUpdateCrossingSevenFifteenthsAfterItsBurstWithoutSparkles) {
  // The height travels as float bits in the command's number. Nothing is handed back, so the
  // healing is looked up in the registry.
  EXPECT_EQ(Play(91, kHealedFigure, 3.0f, std::bit_cast<std::uint32_t>(5.0f)), nullptr);
  efEffect::CHealing* healing = Only<efEffect::CHealing>();
  ASSERT_NE(healing, nullptr);
  EXPECT_EQ(healing->cycles, 0);
  EXPECT_FLOAT_EQ(healing->height, 5.0f);
  EXPECT_FALSE(IsSoundCueFree("ef071"));
  const double ended = RunToEnd(*healing);
  EXPECT_GE(ended, 7.0 / 15.0);
  // 7/15 s is exactly 28 frames of 1/60 s, so rounding in the summed clock may put the crossing in
  // frame 28 or 29. The two bounds accept either.
  EXPECT_LT(ended - 1.0 / 60.0, 7.0 / 15.0);
  EXPECT_EQ(Moving(&tween_vec3_ballistic), 32u);
  for (const CBillboard* b : Held(5))
    if (b->tracks[kTrackPosition].callback == &tween_vec3_ballistic) {
      EXPECT_FLOAT_EQ(b->base.position.y, kHealedFigure.y + 5.0f) << "from the column's top";
    }
  EXPECT_TRUE(IsSoundCueFree("ef108"));
  EXPECT_TRUE(IsSoundCueFree("ef112"));
  EXPECT_EQ(healing->cycles_done, 0);
}

TEST_F(HealingSpiralAndPointCure, Id21BurstsWithItsCueThenSparklesFourCyclesOfTheCycleClock) {
  Play(21, kHealedFigure, 3.0f, std::bit_cast<std::uint32_t>(4.0f));
  efEffect::CHealing* healing = Only<efEffect::CHealing>();
  ASSERT_NE(healing, nullptr);
  EXPECT_EQ(healing->cycles, 4);
  EXPECT_TRUE(healing->Update(0.0));
  // One step crosses the spiral's end, throws the burst and runs the cycles, so the first update
  // after the start already returns false.
  EXPECT_FALSE(Step(*healing, 0.5));
  EXPECT_FALSE(IsSoundCueFree("ef108"));
  EXPECT_TRUE(IsSoundCueFree("ef112"));
  // The whole 0.5 s is counted, not just the 0.033 s left after 7/15 s. That is time for ten
  // ticks, but the count stops at the four cycles asked for.
  EXPECT_DOUBLE_EQ(healing->cycle_clock, 0.5) << "the burst's step counts on the cycle clock";
  EXPECT_EQ(healing->cycles_done, 4) << "ten ticks of 0.05 s, four cycles";
  // With 1/60 s steps the cycles come 0.05 s of the cycle clock apart.
  ClearAllEffects();
  Play(21, kHealedFigure, 3.0f, std::bit_cast<std::uint32_t>(4.0f));
  healing = Only<efEffect::CHealing>();
  ASSERT_NE(healing, nullptr);
  const double end = RunToEnd(*healing);
  // The burst's own frame already puts 1/60 s on the cycle clock, so the 0.2 s for four cycles can
  // be full one frame before 7/15 + 0.2 s. The tolerance is that one frame.
  EXPECT_NEAR(end, 7.0 / 15.0 + 0.2, 1.0 / 60.0 + 1e-9);
  EXPECT_EQ(healing->cycles_done, 4);
}

TEST_F(HealingSpiralAndPointCure, ASparkleSizeShowsTheCentreSparkleWithItsOwnCue) {
  // The last two arguments are the cycle count and the sparkle size. A size above 0 swaps the cue
  // ef108 for ef112.
  auto* healing = new efEffect::CHealing(&kHealedFigure, 3.0f, 4.0f, 1.0f, 0xC8A050F0u, 2, 3.6f);
  EXPECT_TRUE(healing->Update(0.0));
  const std::size_t before = HeldEverywhere();
  // The extra 0.001 s puts the step clearly past the spiral's end. The cycle clock then holds
  // about 0.47 s, more than the 0.1 s two cycles need.
  EXPECT_FALSE(Step(*healing, 7.0 / 15.0 + 0.001)) << "both cycles come in the same long step";
  EXPECT_FALSE(IsSoundCueFree("ef112"));
  EXPECT_TRUE(IsSoundCueFree("ef108"));
  EXPECT_EQ(healing->cycles_done, 2);
  // 70 ticks of 1/150 s fill 7/15 s and make 140 crosses, and the burst adds 32. Only sparkles can
  // push the count higher.
  EXPECT_GT(HeldEverywhere(), before + 140u + 32u) << "the spiral, the burst and the sparkles";
  delete healing;
}

TEST_F(HealingSpiralAndPointCure, AnOwnersAlphaOfZeroEndsTheHealingAndTheAlphaIsTheWordsLowByte) {
  // The colour's top byte is the starting alpha, here 0. The cue is taken by the constructor,
  // before the first Update ends the healing with nothing made.
  efEffect::CHealing* healing = new efEffect::CHealing(&kHealedFigure, 3.0f, 4.0f, 1.0f, 0x006464C8u, 4, 0.0f);
  EXPECT_FALSE(IsSoundCueFree("ef071")) << "the cue plays before anything else";
  EXPECT_FALSE(healing->Update(0.0));
  EXPECT_EQ(HeldEverywhere(), 0u);
  delete healing;
  healing = new efEffect::CHealing(&kHealedFigure, 3.0f, 4.0f, 1.0f, 0xC86464C8u, 4, 0.0f);
  healing->SetParam3(300);
  // 300 is 0x12C and its low byte 0x2C is 44. The word is cut to a byte, not clamped; 0xFFFFFFFF
  // gives 255 for the same reason.
  EXPECT_EQ(healing->alpha, 44);
  healing->SetParam3(0xFFFFFFFFu);
  EXPECT_EQ(healing->alpha, 255);
  healing->SetParam3(100);
  EXPECT_TRUE(healing->Update(0.0));
  EXPECT_TRUE(Step(*healing, 0.1));
  healing->SetParam3(0);
  // The zero takes effect at the next update, whatever time is left on the spiral.
  EXPECT_FALSE(Step(*healing, 1.0 / 60.0));
  const D3DXVECTOR3 moved(5, 0, 5);
  healing->SetPosition(&moved);
  EXPECT_EQ(healing->position, moved);
  delete healing;
}

TEST_F(HealingSpiralAndPointCure, ThePointCureFlashesOneCrossOrTwoAndARingWithItsCueAndEndsAtPointFour) {
  struct row_t {
    int id;
    std::size_t crosses;
    std::size_t rings;
    const char* cue;
    float peak;
  };
  // 671 is the single flash and 672 the double one, which adds a second cross, the ring, another
  // cue and a larger peak.
  for (const row_t& r : {row_t{671, 1, 0, "ef228", 2.0f}, {672, 2, 1, "ef014", 2.4f}}) {
    EXPECT_EQ(Play(r.id, kHealedFigure, 1.0f), nullptr);
    efEffect::CPointCure* cure = Only<efEffect::CPointCure>();
    ASSERT_NE(cure, nullptr);
    EXPECT_FALSE(IsSoundCueFree("ef70z"));
    EXPECT_TRUE(cure->Update(0.0));
    EXPECT_TRUE(Step(*cure, 0.125));
    // Discs come at 0.03, 0.06, 0.09 and 0.12 s; by 0.25 s the eighth, at 0.24 s, has been made.
    EXPECT_EQ(HeldOf<CPrimitive>(5), 4u) << "a wind disc every 0.03 s";
    EXPECT_TRUE(Step(*cure, 0.125));
    EXPECT_EQ(HeldOf<CPrimitive>(5), 8u);
    EXPECT_FALSE(Step(*cure, 0.25)) << "the update crossing 0.4 s";
    // The tick at 0.27 s lies inside this step, yet no ninth disc appears: an update that lands
    // past 0.3 s adds none.
    EXPECT_EQ(HeldOf<CPrimitive>(5), 8u) << "no disc from 0.3 s";
    std::size_t crosses = 0, rings = 0, balls = 0;
    for (const CBillboard* b : Held(5)) {
      // Crosses must be picked out first, because they too have the depth test off and would
      // otherwise count as rings.
      if (b->tracks[kTrackSize].callback == &tween_vec2 && b->tracks[kTrackSize].curve == &ease_sin_half) {
        ++crosses;
        EXPECT_FALSE(b->depth_test);
        EXPECT_EQ(b->base.colour, 0xFF64FA14u);
        EXPECT_FLOAT_EQ(b->tracks[kTrackSize].a[0], r.peak);
      } else if (!b->depth_test) {
        ++rings;
        EXPECT_EQ(b->base.colour, 0xC864FA14u);
      } else if (b->tracks[kTrackPosition].callback == &tween_vec3) {
        ++balls;
        // The ring keeps the colour's alpha 0xC8, which is 200; the balls get 100, or 0x64.
        EXPECT_EQ(b->base.colour, 0x6464FA14u) << "half the alpha";
      }
    }
    EXPECT_EQ(crosses, r.crosses) << r.id;
    EXPECT_EQ(rings, r.rings) << r.id;
    EXPECT_EQ(balls, 32u) << r.id;
    std::size_t cues = 0;
    for (const CSoundEffect* cue : Registered<CSoundEffect>()) {
      EXPECT_EQ(cue->cue, r.cue) << r.id;
      // A negative clock is a start delay, so the cue waits 0.1 s of its own time.
      EXPECT_NEAR(cue->time, -0.1, 1e-9) << "a tenth of a second later";
      ++cues;
    }
    EXPECT_EQ(cues, 1u) << r.id;
    // Only and the cue checks in the next row must see that row's effects alone.
    ClearAllEffects();
    clear_sound_cue_map();
  }
}

TEST_F(HealingSpiralAndPointCure, TheHandedBackCuresStandAScaleAboveAndTakeTheirOwnersAlpha) {
  CEffect* cure = Play(214, kHealedFigure, 2.0f);
  ASSERT_NE(cure, nullptr);
  auto* point = dynamic_cast<efEffect::CPointCure*>(cure);
  ASSERT_NE(point, nullptr);
  // The height above the figure equals the scale, here 2.
  EXPECT_EQ(point->position, kHealedFigure + D3DXVECTOR3(0, 2, 0));
  EXPECT_EQ(point->colour, 0xC8C85032u);
  EXPECT_TRUE(point->double_flash);
  point->SetParam3(0x40);
  point->SetParam3(0x1A0);
  // 0xA0 replaces the colour's top byte and leaves the other three. It also shows that each call
  // sets the alpha afresh, not relative to the 0x40 before it.
  EXPECT_EQ(point->colour, 0xA0C85032u) << "the word's low byte";
  point->SetParam3(0x40);
  EXPECT_TRUE(point->Update(0.0));
  EXPECT_FALSE(Step(*point, 0.4));
  for (const CBillboard* b : Held(5))
    if (b->tracks[kTrackSize].curve == &ease_sin_half) {
      // The crosses ignore the owner's alpha of 0x40, which caps every other billboard on the
      // layer.
      EXPECT_EQ(b->base.colour >> 24, 0xFFu) << "the crosses stay opaque";
    } else {
      EXPECT_LE(b->base.colour >> 24, 0x40u);
    }
  // A cure handed back belongs to its caller, so the test deletes it.
  delete cure;
  cure = Play(213, kHealedFigure, 1.0f);
  ASSERT_NE(dynamic_cast<efEffect::CPointCure*>(cure), nullptr);
  EXPECT_FALSE(dynamic_cast<efEffect::CPointCure*>(cure)->double_flash);
  delete cure;
}

TEST_F(HealingSpiralAndPointCure, ARequestThatIsNotFiniteLogsItsIdAndMakesNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (int id : {21, 91, 600, 213, 214, 671, 672, 673, 674, 675}) {
    // A fresh recorder for each id keeps an earlier id's lines out of the search.
    texture_test::LogRecorder log;
    EXPECT_EQ(Play(id, D3DXVECTOR3(nan, 0, 0)), nullptr);
    EXPECT_EQ(Play(id, kHealedFigure, std::numeric_limits<float>::infinity()), nullptr);
    // Several of these ids return null even when they succeed, so the empty registry and the
    // logged line are what prove the refusal.
    EXPECT_TRUE(Registered<efEffect::CHealing>().empty()) << id;
    EXPECT_TRUE(Registered<efEffect::CPointCure>().empty()) << id;
    EXPECT_NE(log.text().find("effect " + std::to_string(id) + ": a position"), std::string::npos) << id;
  }
  // A height that is not a number counts 0, with a line.
  texture_test::LogRecorder log;
  // Unlike a bad position or scale, a bad height does not refuse the request: the healing is still
  // made, with height 0.
  Play(21, kHealedFigure, 1.0f, std::bit_cast<std::uint32_t>(nan));
  ASSERT_NE(Only<efEffect::CHealing>(), nullptr);
  EXPECT_FLOAT_EQ(Only<efEffect::CHealing>()->height, 0.0f);
  EXPECT_NE(log.text().find("effect 21: a height"), std::string::npos);
}

}  // namespace
